/*
 * Checks the byte-string text helpers on text whose characters take one or two bytes: walking
 * characters, finding, replacing every match and reading a leading number. Each helper has a
 * parameterized suite whose case struct holds the inputs and the expected result. Each
 * instantiation names its cases after the struct's name field, so a failure reports the case by
 * name.
 */
#include "core/text/text.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// The callback gets each character's start offset and byte length. 'a' is 0/1, 北 takes bytes 1 and
// 2, and the lone lead byte at offset 3, with nothing after it, counts as a one-byte character.
TEST(CharacterWalk, StepsOverTwoByteCharactersAndALoneLeadByte) {
  const Text text = "a北\xB1";  // a, a two-byte character, a lone lead byte
  std::vector<std::pair<std::size_t, std::size_t>> seen;
  ForEachCharacter(text, [&](std::size_t i, std::size_t n) { seen.emplace_back(i, n); });
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 1}, {1, 2}, {3, 1}};
  EXPECT_EQ(seen, expected);
}

struct FindCase {
  const char* name;
  Text text;
  Text pattern;
  std::size_t from;
  std::size_t expected;
};

// FindInText reports no match as npos, which the cases expect for a missing pattern, an empty
// pattern and a start past the end.
constexpr std::size_t kNone = Text::npos;

class FindInTextTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindInTextTest, FindsOnlyAtCharacterBoundaries) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindInText(c.text, c.pattern, c.from), c.expected);
}

// In TrailLooksLikeLead the search starts at byte 1 and matches there, so `from` is taken as a
// character start and bytes 1 and 2 pair up. In ChineseMarker 前 is two bytes, so 引号 begins at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindInTextTest,
    ::testing::Values(FindCase{"Plain", "abcabc", "bc", 0, 1},
                      FindCase{"AtTheStart", "abcabc", "ab", 0, 0},
                      FindCase{"FromLater", "abcabc", "bc", 2, 4},
                      FindCase{"NotFound", "abc", "x", 0, kNone},
                      FindCase{"EmptyPattern", "abc", "", 0, kNone},
                      FindCase{"FromPastEnd", "abc", "a", 9, kNone},
                      // "@" is 0x40; the trail byte of 0x81 0x40 must not match.
                      FindCase{"NeverAtTrailByte", "\x81@x@", "@", 0, 3},
                      // The trail byte 0xB1 followed by 0xB1 0xB1 looks like a lead byte pair.
                      FindCase{"TrailLooksLikeLead", "\xB1\xB1\xB1\xB1", "\xB1\xB1", 1, 1},
                      FindCase{"ChineseMarker", "前引号后", "引号", 0, 2}),
    [](const auto& info) { return info.param.name; });

struct ReplaceCase {
  const char* name;
  Text text;
  Text pattern;
  Text replacement;
  Text expected;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesEveryNonOverlappingMatch) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.expected);
}

// In NonOverlapping the match at 0 consumes two a's and scanning resumes at 2, giving "ba".
// InsertedTextNotRescanned keeps the inserted spaces from being searched again, and an empty
// pattern returns the text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    ::testing::Values(ReplaceCase{"Quotes", "a\"b\"", "\"", "#引号", "a#引号b#引号"},
                      ReplaceCase{"NonOverlapping", "aaa", "aa", "b", "ba"},
                      ReplaceCase{"InsertedTextNotRescanned", "a a", " ", "  ", "a  a"},
                      ReplaceCase{"EmptyText", "", "a", "b", ""},
                      ReplaceCase{"EmptyPattern", "abc", "", "x", "abc"},
                      ReplaceCase{"SkipsTrailByte", "\x81@@", "@", "!", "\x81@!"},
                      ReplaceCase{"LoneLeadAtEnd", "a\xB1", "\xB1", "x", "ax"},
                      ReplaceCase{"LineBreaks", "a\r\nb\rc\nd", "\r\n", "><br><",
                                  "a><br><b\rc\nd"}),
    [](const auto& info) { return info.param.name; });

struct NumberCase {
  const char* name;
  Text text;
  std::int32_t expected;
};

class TextToNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TextToNumberTest, TakesTheLeadingNumber) {
  EXPECT_EQ(TextToNumber(GetParam().text), GetParam().expected);
}

// Only a leading number counts, and fractions are cut toward zero, so -2.9 gives -2. In
// Wraps32Bits, 4294967297 is 2^32 + 1, so keeping 32 bits leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToNumberTest,
    ::testing::Values(NumberCase{"Digits", "12abc", 12}, NumberCase{"NoNumber", "abc", 0},
                      NumberCase{"Empty", "", 0}, NumberCase{"Negative", "-1", -1},
                      NumberCase{"LeadingBlanks", "  \t7", 7}, NumberCase{"Plus", "+3", 3},
                      NumberCase{"Fraction", "2.9", 2}, NumberCase{"NegativeFraction", "-2.9", -2},
                      NumberCase{"Exponent", "1e3x", 1000}, NumberCase{"BareExponent", "5e", 5},
                      NumberCase{"FullWidthDigits", "１２", 12},
                      NumberCase{"FullWidthMinusAndSpace", "　－４", -4},
                      NumberCase{"SignOnly", "-", 0}, NumberCase{"PointOnly", ".", 0},
                      NumberCase{"LeadingPoint", ".5", 0}, NumberCase{"ChineseFirst", "北5", 0},
                      NumberCase{"Wraps32Bits", "4294967297", 1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarnwick
