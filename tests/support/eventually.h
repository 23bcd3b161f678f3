// Waiting in a test for a condition that another process brings about.
#pragma once

#ifdef _WIN32
#include <windows.h>

namespace tarnwick::testing {

// Waits up to `seconds`, looking every 100 ms. The system's tick count and
// Sleep, not std::chrono and sleep_for: with the mingw-w64 thread library
// under Wine those were seen to spin forever.
template <typename Condition>
bool Eventually(Condition condition, int seconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  while (!condition()) {
    if (GetTickCount64() > end) return false;
    Sleep(100);
  }
  return true;
}

}  // namespace tarnwick::testing
#endif
