// The programs of this build, for tests that start or read them.
#pragma once

#ifdef _WIN32
#include <string>

namespace tarnwick::testing {

// Tarnwick.exe beside this test program's build (<build>/app/Tarnwick.exe),
// as a Windows path.
std::wstring WindowProgramPath();

}  // namespace tarnwick::testing
#endif
