// Running a real window's messages from a test on the window's thread;
// waiting for what another process does is in eventually.h.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include "tests/support/eventually.h"

namespace tarnwick::testing {

// Dispatches every message waiting for this thread's windows.
void PumpMessages();

// Runs this thread's messages until `done` holds or `seconds` pass; true
// when it held. The system's tick count, not the library's clock, which has
// been seen to spin under Wine.
template <typename Condition>
bool PumpUntil(Condition done, int seconds = 30) {
  const ULONGLONG limit = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  while (!done()) {
    if (GetTickCount64() > limit) return false;
    PumpMessages();
    Sleep(10);
  }
  return true;
}

}  // namespace tarnwick::testing
#endif
