/*
 * Checks where PlaceForNewWindow puts a new window of 400 by 300 in a 1000 by 800 work area, given
 * the top-left corners of windows already open and a cascade step of 30. A parameterised suite
 * walks the cascade from the centre, and three plain tests cover a full area, a window as wide as
 * the area and a window larger than it.
 */
#include "ui/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tarnwick {

// Google Test finds this printer by argument-dependent lookup, so it must stay in the namespace of
// ScreenPoint; failures then show points as (x, y) and not as raw bytes.
void PrintTo(const ScreenPoint& point, std::ostream* out) {
  *out << "(" << point.x << ", " << point.y << ")";
}

namespace {

constexpr ScreenArea kWork{0, 0, 1000, 800};
constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kStep = 30;

struct PlacementCase {
  const char* what;
  std::vector<ScreenPoint> others;
  ScreenPoint expected;
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, FindsTheFirstFreePlace) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(PlaceForNewWindow(kWork, kWidth, kHeight, c.others, kStep), c.expected) << c.what;
}

// Every case starts from the centre, ((1000 - 400) / 2, (800 - 300) / 2) = (300, 250). A copy 10
// pixels off is counted as taking the place, while one 15 off (half a step) is not. Tests are
// named by index because the descriptions hold spaces and colons, which Google Test does not
// accept in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacementTest,
    ::testing::Values(PlacementCase{"alone: centred", {}, {300, 250}},
                      PlacementCase{"a copy elsewhere: centred", {{10, 10}}, {300, 250}},
                      PlacementCase{"a copy centred: one step on", {{300, 250}}, {330, 280}},
                      PlacementCase{
                          "a copy nearly centred counts as there", {{310, 240}}, {330, 280}},
                      PlacementCase{"half a step away is free", {{315, 250}}, {300, 250}},
                      PlacementCase{"three copies in a cascade: the fourth place",
                                    {{330, 280}, {300, 250}, {360, 310}},
                                    {390, 340}},
                      // 250 + 9 * 30 + 300 > 800: the ninth step down would leave the area.
                      PlacementCase{"the cascade reaches the bottom: the top next",
                                    {{300, 250},
                                     {330, 280},
                                     {360, 310},
                                     {390, 340},
                                     {420, 370},
                                     {450, 400},
                                     {480, 430},
                                     {510, 460},
                                     {540, 490}},
                                    {570, 0}}),
    [](const auto& info) { return std::to_string(info.index); });

// The grid puts a corner every 20 pixels over the whole area, so every place is taken; the test
// only asks that the call returns with a corner no further up or left than the area.
TEST(WindowPlacement, EndsEvenWhenEveryPlaceIsTaken) {
  std::vector<ScreenPoint> everywhere;
  for (int x = 0; x <= 1000; x += 20) {
    for (int y = 0; y <= 800; y += 20) everywhere.push_back({x, y});
  }
  const ScreenPoint place = PlaceForNewWindow(kWork, kWidth, kHeight, everywhere, kStep);
  EXPECT_GE(place.x, kWork.left);
  EXPECT_GE(place.y, kWork.top);
}

TEST(WindowPlacement, AWindowAsWideAsTheAreaStepsDownOnly) {
  // The centred x is (1000 - 1000) / 2 = 0, and any step right would leave the area, so the taken
  // (0, 250) moves only down to (0, 280).
  EXPECT_EQ(PlaceForNewWindow(kWork, 1000, kHeight, {{0, 250}}, kStep), (ScreenPoint{0, 280}));
}

TEST(WindowPlacement, AWindowLargerThanTheAreaStaysCentred) {
  // The centre gives (300 - 400) / 2 = -50 and (200 - 300) / 2 = -50, and the result is kept even
  // though it lies outside the area.
  EXPECT_EQ(PlaceForNewWindow({0, 0, 300, 200}, 400, 300, {}, kStep), (ScreenPoint{-50, -50}));
}

}  // namespace
}  // namespace tarnwick
