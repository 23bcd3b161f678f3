// A second copy of the program started while the first shows its window:
// both windows are on the screen, the second one step beside the first (down,
// and right where the screen leaves room), so the user sees there are two.
#include <windows.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/eventually.h"
#include "tests/support/program_files.h"
#include "tests/support/window_probe.h"

namespace tarnwick {
namespace {

using testing::Eventually;

TEST(SecondCopyTest, OpensOneStepBesideTheFirst) {
  // The promotion fetch fails at once instead of trying the maker's server.
  SetEnvironmentVariableW(L"TARNWICK_PROMOTION_SERVER", L"http://127.0.0.1:9");
  std::vector<HWND> shown;
  const auto windowsShown = [&](std::size_t count) {
    return Eventually([&] { return (shown = testing::OtherProgramsWindows()).size() >= count; },
                      30);
  };
  ASSERT_TRUE(testing::StartProgram(testing::WindowProgramPath(), L""));
  ASSERT_TRUE(windowsShown(1));
  const HWND first = shown.front();
  ASSERT_TRUE(testing::StartProgram(testing::WindowProgramPath(), L""));
  const bool both = windowsShown(2);

  RECT firstPlace{};
  RECT secondPlace{};
  if (both) {
    const HWND second = shown[0] == first ? shown[1] : shown[0];
    GetWindowRect(first, &firstPlace);
    GetWindowRect(second, &secondPlace);
  }
  for (HWND window : shown) testing::EndProgramOf(window);
  SetEnvironmentVariableW(L"TARNWICK_PROMOTION_SERVER", nullptr);

  ASSERT_TRUE(both);
  EXPECT_GT(secondPlace.top, firstPlace.top);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_GE(secondPlace.left, work.left);
  EXPECT_LE(secondPlace.bottom, work.bottom) << "on the screen";
  EXPECT_EQ(secondPlace.right - secondPlace.left, firstPlace.right - firstPlace.left)
      << "the same size";
}

}  // namespace
}  // namespace tarnwick
