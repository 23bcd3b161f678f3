/*
 * Tests the number format. SeriesOf turns a format and date values into a NumberSeries, or refuses
 * it, and NumberFormatProblem explains the refusal. NumberText writes a number in the series,
 * NumbersIn finds the series' numbers in a text, and HighestNumber keeps the largest number found
 * across the texts it is given. Date tokens are filled from the date and become fixed text of the
 * series. The one sequence token, {序号N}, pads the number to N digits, or to three digits when N is
 * left out.
 */
#include "core/numbers/number_format.h"

#include <gtest/gtest.h>

#include "host/code_page.h"

namespace tarnwick {
namespace {

// A fixed date, so {年年} gives 26, {月月} gives 04 and {年年年年} gives 2026 in every case below.
const DateValues kApril2026 = DeriveDateValues({2026, 4, 1});

struct WrittenCase {
  const char* format;
  std::uint64_t number;
  Text expected;
};

class NumberWritingTest : public ::testing::TestWithParam<WrittenCase> {};

// For B1-{年年}{序号3} and 8, the date fills in 26 and the sequence is padded to three digits, giving
// B1-26008.
TEST_P(NumberWritingTest, FillsTheDateAndPadsTheSequence) {
  const WrittenCase& c = GetParam();
  const std::optional<NumberSeries> series = SeriesOf(c.format, kApril2026);
  ASSERT_TRUE(series) << Utf8FromCp936(NumberFormatProblem(c.format));
  EXPECT_EQ(NumberText(*series, c.number), c.expected);
}

// The width is a least width: 1000 at width 3 is written 1000, and 12 at width 1 is written 12.
// {序号} alone pads to three digits, as 005 shows.
INSTANTIATE_TEST_SUITE_P(Formats, NumberWritingTest,
                         ::testing::Values(WrittenCase{kDefaultNumberFormat, 15, "2026-015"},
                                           WrittenCase{"B1-{年年}{序号3}", 8, "B1-26008"},
                                           WrittenCase{"{年年}{月月}-{序号2}", 7, "2604-07"},
                                           WrittenCase{"{序号}", 5, "005"},
                                           WrittenCase{"{序号1}", 12, "12"},
                                           WrittenCase{"{序号6}", 1, "000001"},
                                           WrittenCase{"{年年年年}-{序号3}", 1000, "2026-1000"},
                                           WrittenCase{"{序号3}{年年}", 8, "00826"},
                                           // Anything that is not a token is kept as written.
                                           WrittenCase{"{日日}第{序号3}号", 3, "{日日}第003号"},
                                           WrittenCase{"{{序号2}}", 4, "{04}"}));

struct RefusedCase {
  const char* name;
  Text format;
  Text says;  // a part of the message
};

class NumberFormatRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(NumberFormatRefusalTest, NamesTheFormatAndWhy) {
  const RefusedCase& c = GetParam();
  // Each refusal names the format (编号格式) and its cause, and SeriesOf refuses the same format.
  const Text problem = NumberFormatProblem(c.format);
  EXPECT_NE(problem.find("编号格式"), Text::npos) << Utf8FromCp936(problem);
  EXPECT_NE(problem.find(c.says), Text::npos) << Utf8FromCp936(problem);
  EXPECT_EQ(SeriesOf(c.format, kApril2026), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, NumberFormatRefusalTest,
    ::testing::Values(RefusedCase{"Empty", "", "没有序号"},
                      RefusedCase{"DateOnly", "{年年年年}-{月月}", "没有序号"},
                      RefusedCase{"Two", "{序号3}-{序号2}", "只能有一个序号，现有 2 个"},
                      RefusedCase{"WidthSeven", "{年年}{序号7}", "“{序号7}”"},
                      RefusedCase{"WidthZero", "{序号0}", "1 到 6"},
                      RefusedCase{"Slash", "A/{序号3}", "“/”"},
                      RefusedCase{"Colon", "{年年}:{序号}", "“:”"},
                      RefusedCase{"ControlCharacter", "{序号}\t", "控制字符 0x09"},
                      // The second byte of this character is "{": no token starts there.
                      RefusedCase{"BraceInsideACharacter", "\x81\x7B序号3}", "没有序号"}),
    [](const auto& info) { return std::string(info.param.name); });

// A series holds its date tokens' values, so the same format differs between April and May, while
// the default format gives the same series for April and December 2026. before is the filled text
// ahead of the sequence, here 2604-.
TEST(NumberSeries, DateTokensMakeTheSeries) {
  const std::optional<NumberSeries> april = SeriesOf("{年年}{月月}-{序号}", kApril2026);
  const std::optional<NumberSeries> may =
      SeriesOf("{年年}{月月}-{序号}", DeriveDateValues({2026, 5, 2}));
  ASSERT_TRUE(april && may);
  EXPECT_EQ(april->before, "2604-");
  EXPECT_NE(*april, *may);
  EXPECT_EQ(SeriesOf(kDefaultNumberFormat, kApril2026),
            SeriesOf(kDefaultNumberFormat, DeriveDateValues({2026, 12, 31})));
}

// found lists each number read, in order, with a flag set when it has more digits than the width,
// as 1000 under {序号3}.
struct ScanCase {
  const char* name;
  const char* format;
  Text text;
  std::vector<FoundNumber> found;
};

class NumberScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(NumberScanTest, FindsWholeNumbersOfTheSeries) {
  const ScanCase& c = GetParam();
  const std::optional<NumberSeries> series = SeriesOf(c.format, kApril2026);
  ASSERT_TRUE(series);
  // A match needs the series' fixed text, no digit touching the number from outside, and at least
  // the width in digits. A wider run starting with 0, like 0401 in 2026-0401, is no number. In 项目
  // 007 二期 12 only 007 is read, since 12 is too short.
  EXPECT_EQ(NumbersIn(c.text, *series), c.found);
}

constexpr const char* kDefault = kDefaultNumberFormat;

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberScanTest,
    ::testing::Values(
        ScanCase{"AtTheStart", kDefault, "2026-015 某项目", {{15, false}}},
        ScanCase{"AfterOtherElements", kDefault, "2612BJ 2026-015", {{15, false}}},
        ScanCase{"BesideChineseAndLetters", kDefault, "北京2026-015A", {{15, false}}},
        ScanCase{"InsideALongerNumber", kDefault, "X2026-0150", {}},
        ScanCase{"DigitBefore", kDefault, "12026-015", {}},
        ScanCase{"OtherYear", kDefault, "2025-015 某项目", {}},
        ScanCase{"TooFewDigits", kDefault, "2026-15", {}},
        ScanCase{"AboveTheWidth", kDefault, "2026-1000 某项目", {{1000, true}}},
        // A date stamp of the form 年年年年-月月日日 in April is no number.
        ScanCase{"DateStampWithLeadingZero", kDefault, "2026-0401北京", {}},
        ScanCase{"Two", kDefault, "2026-015、2026-016", {{15, false}, {16, false}}},
        ScanCase{"Prefixed", "B1-{年年}{序号3}", "B1-26008某项目", {{8, false}}},
        ScanCase{"PrefixedOtherYear", "B1-{年年}{序号3}", "B1-25008", {}},
        ScanCase{"PrefixMissing", "B1-{年年}{序号3}", "2026-008 26008", {}},
        ScanCase{"DigitsAfterTheSequence", "{序号3}{年年}", "00826 某项目", {{8, false}}},
        ScanCase{"DigitsAfterAWideSequence", "{序号3}{年年}", "100026", {{1000, true}}},
        ScanCase{"BareSequence", "{序号3}", "项目 007 二期 12", {{7, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HighestNumber, WiderNumbersCountOnceTheWidthIsFull) {
  // In early, 1231 is wider than three digits while 999 never appeared, so it is left out and 998
  // stays highest. In full, 999 appears, so the wider 1000 and 1002 count too, whatever the order
  // of Add.
  const NumberSeries series = *SeriesOf(kDefaultNumberFormat, kApril2026);
  HighestNumber early(series);
  early.Add("2026-998 某项目");
  early.Add("2026-1231 年年年年-月月日日 的日期");
  EXPECT_EQ(early.Value(), 998u);

  HighestNumber full(series);
  full.Add("2026-1002 某项目");
  full.Add("2026-999 某项目");
  full.Add("2026-1000 某项目");
  EXPECT_EQ(full.Value(), 1002u);

  // A HighestNumber given no text gives 0.
  EXPECT_EQ(HighestNumber(series).Value(), 0u);
}

}  // namespace
}  // namespace tarnwick
