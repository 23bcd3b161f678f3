/*
 * Checks the year, month and day texts derived from a calendar date and the stamp each date format
 * makes from them. It also checks that the list-text tables line up with the ElementKind and
 * DateStampFormat positions.
 */
#include "core/naming/naming_values.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(DateStamp, EveryFormatOfOneDate) {
  const DateValues date = DeriveDateValues({2023, 4, 1});
  // For 1 April 2023 the year 2023 or 23, month 04 and day 01 give these six stamps, in format
  // index order.
  const std::vector<Text> expected = {"2304", "23", "230401", "23-04", "23-04-01", "2023-0401"};
  for (int format = 0; format < kDateStampFormatCount; ++format) {
    EXPECT_EQ(DateStampOf(date, DateStampFormatAt(format)), expected[format]) << format;
  }
}

TEST(DateStamp, EndOfYearAndNoSelection) {
  const DateValues date = DeriveDateValues({2009, 12, 31});
  EXPECT_EQ(DateStampOf(date, DateStampFormat::YearDashMonthDashDay), "09-12-31");
  EXPECT_EQ(DateStampOf(date, DateStampFormat::FullYearDashMonthDay), "2009-1231");
  // Index -1 and index 6, one past the last format, both give a format whose stamp is empty.
  EXPECT_EQ(DateStampOf(date, DateStampFormatAt(-1)), "");
  EXPECT_EQ(DateStampOf(date, DateStampFormatAt(6)), "");
}

TEST(DateValues, TwoDigitYearKeepsItsLeadingZero) {
  const DateValues date = DeriveDateValues({2005, 9, 7});
  EXPECT_EQ(date.year4, "2005");
  EXPECT_EQ(date.year2, "05");
  EXPECT_EQ(date.month2, "09");
  EXPECT_EQ(date.day2, "07");
}

TEST(ListTexts, PositionsMatchTheEnumerations) {
  EXPECT_STREQ(kElementKindTexts[static_cast<int>(ElementKind::CityInitials)], "城市首字母");
  EXPECT_STREQ(kElementKindTexts[static_cast<int>(ElementKind::LeaveBlank)], "此项留空");
  EXPECT_STREQ(kDateStampFormatTexts[static_cast<int>(DateStampFormat::FullYearDashMonthDay)],
               "年年年年-月月日日");
  EXPECT_EQ(ElementKindAt(8), ElementKind::LeaveBlank);
  // Appended after the nine older ones, which keep their positions.
  EXPECT_STREQ(kElementKindTexts[static_cast<int>(ElementKind::ProjectNumber)], "项目编号");
  EXPECT_EQ(ElementKindAt(9), ElementKind::ProjectNumber);
  // ProjectNumber at index 9 is the last kind; index 10 gives no kind at all.
  EXPECT_EQ(ElementKindAt(10), std::nullopt);
}

}  // namespace
}  // namespace tarnwick
