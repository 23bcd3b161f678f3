/*
 * Joins the build folder to the program's place in the build, then puts the result into Windows
 * form and widens it.
 */
#include "tests/support/program_files.h"

#ifdef _WIN32
#include <algorithm>

#include "host/code_page.h"

namespace tarnwick::testing {

std::wstring WindowProgramPath() {
  std::string path = std::string(TARNWICK_BINARY_DIR) + "/app/Tarnwick.exe";
  if (!path.empty() && path[0] == '/') path = "Z:" + path;  // a Unix path seen from Wine
  // Each forward slash becomes a backslash, including those inside the build folder itself.
  std::replace(path.begin(), path.end(), '/', '\\');
  return WideFromCp936(path);
}

}  // namespace tarnwick::testing
#endif
