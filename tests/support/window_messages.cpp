/*
 * Drains this thread's message queue without blocking, translating keys and dispatching each
 * message to its window.
 */
#include "tests/support/window_messages.h"

#ifdef _WIN32
namespace tarnwick::testing {

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace tarnwick::testing
#endif
