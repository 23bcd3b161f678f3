// Helpers for the scripts that drive Tarnwick.exe from outside as a user
// would (tools/window-smoke-test.sh, tools/window-keyboard-test.sh). They
// run only when named (--gtest_also_run_disabled_tests
// --gtest_filter=WindowSmokeHelper.*...) and print lines that the scripts
// read, looking at the running window as an accessibility tool does.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "host/code_page.h"
#include "host/win32/win32_host.h"
#include "tests/support/window_probe.h"
#include "ui/main_window_description.h"

namespace tarnwick {
namespace {

// "client-origin X Y DPI": where the running program's window has the
// top-left corner of its client area, in screen pixels, and its DPI.
TEST(WindowSmokeHelper, DISABLED_PrintClientOrigin) {
  SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  HWND window = FindWindowW(nullptr, L"TarnwickV2.2.2");
  ASSERT_NE(window, nullptr) << "Tarnwick.exe shows no window";
  POINT origin{0, 0};
  ASSERT_TRUE(ClientToScreen(window, &origin));
  std::printf("client-origin %ld %ld %u\n", origin.x, origin.y, GetDpiForWindow(window));
}

// "width W": the window's outer width in pixels at 96 DPI;
// "focus NAME": the control with the keyboard focus (its description name);
// "focus-text TEXT": the text of the window with the focus, in UTF-8;
// "name-line TEXT": the name line's text, in UTF-8;
// "output-folder TEXT": the text of the output-folder box, in UTF-8;
// "responsive 0|1": whether the window answered a message within 2 s.
TEST(WindowSmokeHelper, DISABLED_PrintWindowState) {
  SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  HWND window = FindWindowW(nullptr, L"TarnwickV2.2.2");
  ASSERT_NE(window, nullptr) << "Tarnwick.exe shows no window";
  DWORD_PTR answer = 0;
  const bool responsive =
      SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) != 0;
  std::printf("responsive %d\n", responsive ? 1 : 0);
  RECT outer;
  GetWindowRect(window, &outer);
  std::printf("width %d\n",
              MulDiv(outer.right - outer.left, 96, static_cast<int>(GetDpiForWindow(window))));
  std::printf("focus %s\n", Utf8FromCp936(testing::FocusedControlOf(window)).c_str());
  if (HWND focused = testing::FocusedWindowOf(window)) {
    std::printf("focus-text %s\n", Utf8FromCp936(testing::WindowTextOf(focused)).c_str());
  }
  if (HWND line = testing::ControlOf(window, control_names::kNameLine)) {
    std::printf("name-line %s\n", Utf8FromCp936(testing::WindowTextOf(line)).c_str());
  }
  if (HWND box = testing::ControlOf(window, control_names::kOutputDirectoryBox)) {
    std::printf("output-folder %s\n", Utf8FromCp936(testing::WindowTextOf(box)).c_str());
  }
}

// "title TEXT": the main window's title, in UTF-8; then
// "control NAME LEFT TOP WIDTH HEIGHT" for every control the window
// describes with a place (at 96 DPI, in its client area), so that the
// scripts press controls by name, not by rectangles copied from the
// description. Needs no running program.
TEST(WindowSmokeHelper, DISABLED_PrintControlPlaces) {
  const WindowDescription& window = MainWindowDescription();
  std::printf("title %s\n", Utf8FromCp936(window.title).c_str());
  for (const ControlDescription& control : window.controls) {
    if (!control.place) continue;
    const Place& place = *control.place;
    std::printf("control %s %d %d %d %d\n", Utf8FromCp936(control.name).c_str(), place.left,
                place.top, place.width, place.height);
  }
}

// "shortcut-target PATH": the folder that the shell link named by the
// environment variable TARNWICK_SMOKE_LINK points at, in UTF-8.
TEST(WindowSmokeHelper, DISABLED_PrintShortcutTarget) {
  const wchar_t* link = _wgetenv(L"TARNWICK_SMOKE_LINK");
  ASSERT_NE(link, nullptr);
  std::printf("shortcut-target %s\n", Utf8FromCp936(ShortcutTargetOf(Cp936FromWide(link))).c_str());
}

}  // namespace
}  // namespace tarnwick
