// Two helpers for tools/window-smoke-test.sh, which drives Tarnwick.exe from
// outside as a user would. They run only when named
// (--gtest_also_run_disabled_tests --gtest_filter=WindowSmokeHelper.*...) and
// print one line that the script reads.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "host/code_page.h"
#include "host/win32/win32_host.h"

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

// "shortcut-target PATH": the folder that the shell link named by the
// environment variable TARNWICK_SMOKE_LINK points at, in UTF-8.
TEST(WindowSmokeHelper, DISABLED_PrintShortcutTarget) {
  const wchar_t* link = _wgetenv(L"TARNWICK_SMOKE_LINK");
  ASSERT_NE(link, nullptr);
  std::printf("shortcut-target %s\n", Utf8FromCp936(ShortcutTargetOf(Cp936FromWide(link))).c_str());
}

}  // namespace
}  // namespace tarnwick
