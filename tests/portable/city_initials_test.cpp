/*
 * Tests the naming helpers of city_initials.h with parameterized suites, each running one table of
 * cases. CityInitialsOf takes a city text by reference, returns its initials and rewrites the text
 * into half-width form. HalfWidthOf and UpperCaseOf return converted copies. IsGb2312Hanzi and
 * PinyinOf judge or read a single two-byte character. Many cases put a lead byte where a trail
 * byte, a letter or the end of the text could be mistaken for part of a character, because every
 * helper has to step through the text a whole character at a time. The last test checks that a
 * text ending in a lone lead byte is never read past its end.
 */
#include "core/naming/city_initials.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace tarnwick {
namespace {

// One case for CityInitialsOf: `city` is the input, `initials` is the expected return value, and
// `halfWidthCity` is what the input text must hold after the call.
struct InitialsCase {
  const char* name;
  Text city;
  Text initials;
  Text halfWidthCity;
};

class CityInitialsTest : public ::testing::TestWithParam<InitialsCase> {};

// The call rewrites its argument, so the case's city is copied into trackedCity and checked after
// the call. For example, "北京（海淀）" returns "BJ(HD)" and is left as "北京(海淀)": the parentheses are
// narrowed in both results, and the hanzi stay in the city.
TEST_P(CityInitialsTest, GivesInitialsAndLeavesTheHalfWidthCity) {
  const InitialsCase& c = GetParam();
  Text trackedCity = c.city;
  EXPECT_EQ(CityInitialsOf(trackedCity), c.initials);
  EXPECT_EQ(trackedCity, c.halfWidthCity);
}

// The first call leaves the text in half-width form, so a second call on that output must return
// the same initials and change nothing. Running the function again on an already converted city is
// therefore harmless.
TEST_P(CityInitialsTest, ASecondCallChangesNothingFurther) {
  Text trackedCity = GetParam().city;
  const Text first = CityInitialsOf(trackedCity);
  const Text halfWidth = trackedCity;
  EXPECT_EQ(CityInitialsOf(trackedCity), first);
  EXPECT_EQ(trackedCity, halfWidth);
}

// The lambda names each instantiated test after the case's `name`, so those names must be unique
// and may hold only letters, digits and underscores. The cases show several rules. An all-ASCII
// city is upper-cased whole rather than cut down to initials. Full-width letters and digits are
// narrowed first and then kept whole. A middle dot is dropped from the initials but stays in the
// city. A lone lead byte at the end is dropped from both results.
INSTANTIATE_TEST_SUITE_P(
    Cases, CityInitialsTest,
    ::testing::Values(InitialsCase{"Beijing", "北京", "BJ", "北京"},
                      InitialsCase{"BeijingCity", "北京市", "BJS", "北京市"},
                      InitialsCase{"Changsha", "长沙", "CS", "长沙"},
                      InitialsCase{"Chengdu", "成都", "CD", "成都"},
                      InitialsCase{"Bengbu", "蚌埠", "BB", "蚌埠"},
                      // Place names take the reading of the name, not the first ones.
                      InitialsCase{"Chongqing", "重庆", "CQ", "重庆"},
                      InitialsCase{"Xiamen", "厦门", "XM", "厦门"},
                      InitialsCase{"AsciiUpperCasedWhole", "Beijing", "BEIJING", "Beijing"},
                      // The curly quote (0xA1 0xAF) has no one-byte form and is no hanzi.
                      InitialsCase{"FullWidthLatin", "Ｘｉ’ａｎ１", "XIAN1", "Xi’an1"},
                      InitialsCase{"FullWidthWord", "Ｓｈａｎｇｈａｉ", "SHANGHAI", "Shanghai"},
                      InitialsCase{"DigitAndSpacePassThrough", "北京 2", "BJ 2", "北京 2"},
                      InitialsCase{"FullWidthParentheses", "北京（海淀）", "BJ(HD)", "北京(海淀)"},
                      InitialsCase{"MiddleDotDropped", "北京·海淀", "BJHD", "北京·海淀"},
                      InitialsCase{"IdeographicSpace", "北京　海淀", "BJ HD", "北京 海淀"},
                      // 堃 (0x88 0xD2) and 镕 (0xE9 0x46) are GBK only; the walk stays aligned.
                      InitialsCase{"GbkOnlyCharacters",
                                   "\x88\xD2"
                                   "北\xE9\x46"
                                   "京",
                                   "BJ",
                                   "\x88\xD2"
                                   "北\xE9\x46"
                                   "京"},
                      // A GBK trail byte may be a letter: 0x81 0x61 must stay whole.
                      InitialsCase{"TrailByteLooksLikeALetter",
                                   "\x81"
                                   "a京",
                                   "J",
                                   "\x81"
                                   "a京"},
                      InitialsCase{"RadicalHasNoReading", "亻北", "B", "亻北"},
                      InitialsCase{"ReadingWithoutInitial", "鞍山", "AS", "鞍山"},
                      InitialsCase{"StarsAndTilde", "☆北～", "*B~", "*北~"},
                      InitialsCase{"Empty", "", "", ""},
                      InitialsCase{"LoneLeadByteAtEnd", "北\xB1", "B", "北"}),
    [](const auto& info) { return info.param.name; });

// One case for the conversions that return a new text: `text` is the input and `expected` is the
// exact output.
struct ConversionCase {
  const char* name;
  Text text;
  Text expected;
};

class HalfWidthTest : public ::testing::TestWithParam<ConversionCase> {};

// HalfWidthOf drops a lone lead byte at the end. It never starts a character on a byte that is the
// trail byte of the character before it, so only characters that begin where the walk is standing
// get narrowed.
TEST_P(HalfWidthTest, NarrowsOnlyWholeCharacters) {
  EXPECT_EQ(HalfWidthOf(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HalfWidthTest,
    ::testing::Values(ConversionCase{"FirstAndLastFullWidthForm", "\xA3\xA1\xA3\xFE", "!~"},
                      ConversionCase{"Yen", "\xA3\xA4", "$"},
                      ConversionCase{"CommaAndHyphen", "，－", ",-"},
                      ConversionCase{"IdeographicSpace", "\xA1\xA1", " "},
                      ConversionCase{"WaveDashAndStars", "～☆★", "~**"},
                      ConversionCase{"OtherSymbolsKept", "·、。", "·、。"},
                      ConversionCase{"AsciiKept", "a-1 b", "a-1 b"},
                      // 0x81 0xA3 is one character; the 0xA3 0xC1 that follows its trail
                      // byte must not be read as full-width A.
                      ConversionCase{"TrailByteNotALead", "\x81\xA3\xC1\xB1", "\x81\xA3\xC1\xB1"},
                      ConversionCase{"LoneLeadByteDropped", "a\xA3", "a"},
                      ConversionCase{"OnlyALeadByte", "\xA3", ""}, ConversionCase{"Empty", "", ""}),
    [](const auto& info) { return info.param.name; });

// UpperCaseOf keeps a lone lead byte at the end, unlike HalfWidthOf, which drops it. Only bytes
// that stand alone as ASCII letters change case.
class UpperCaseTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(UpperCaseTest, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCaseOf(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpperCaseTest,
                         ::testing::Values(ConversionCase{"Letters", "az AZ 09_{", "AZ AZ 09_{"},
                                           ConversionCase{"ChineseKept", "bj北京", "BJ北京"},
                                           // Trail bytes 0x61 to 0x7A are not letters.
                                           ConversionCase{"TrailBytesUntouched",
                                                          "\x81"
                                                          "a\xFE"
                                                          "z"
                                                          "b",
                                                          "\x81"
                                                          "a\xFE"
                                                          "zB"},
                                           ConversionCase{"LoneLeadByteKept", "a\xB1", "A\xB1"},
                                           ConversionCase{"Empty", "", ""}),
                         [](const auto& info) { return info.param.name; });

// One case for IsGb2312Hanzi: `piece` is the bytes tested and `expected` is the answer.
struct HanziCase {
  const char* name;
  Text piece;
  bool expected;
};

class Gb2312HanziTest : public ::testing::TestWithParam<HanziCase> {};

// The boundary cases move the lead byte just below and just above its accepted rows, and the trail
// byte just outside its accepted cells. A level-two radical counts as a hanzi here, even though
// CityInitialsOf gives it no letter. Input shorter than two bytes, or starting with a single-byte
// character, is rejected.
TEST_P(Gb2312HanziTest, AcceptsLevelOneAndLevelTwoCodesOnly) {
  EXPECT_EQ(IsGb2312Hanzi(GetParam().piece), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gb2312HanziTest,
    ::testing::Values(
        HanziCase{"LevelOneCharacter", "北", true}, HanziCase{"FirstCode", "\xB0\xA1", true},
        HanziCase{"LastCode", "\xF7\xFE", true}, HanziCase{"LevelTwoRadical", "亻", true},
        HanziCase{"RowBelow", "\xAF\xA1", false}, HanziCase{"RowAbove", "\xF8\xA1", false},
        HanziCase{"CellBelow", "\xB0\xA0", false}, HanziCase{"CellAbove", "\xB0\xFF", false},
        HanziCase{"GbkOnlyLowTrail", "\xE9\x46", false},
        HanziCase{"GbkOnlyLowLead", "\x88\xD2", false}, HanziCase{"Punctuation", "·", false},
        HanziCase{"IdeographicSpace", "\xA1\xA1", false}, HanziCase{"TwoSpaces", "  ", false},
        HanziCase{"Ascii", "ab", false}, HanziCase{"LoneLeadByte", "\xB1", false},
        HanziCase{"SpaceThenLead", " \xB1", false}, HanziCase{"Empty", "", false}),
    [](const auto& info) { return info.param.name; });

// `readingIndex` counts from 1, and any value below 1 acts as 1. `expected` is empty where that
// reading does not exist.
struct PinyinCase {
  const char* name;
  Text character;
  int readingIndex;
  Text expected;
};

class PinyinOfTest : public ::testing::TestWithParam<PinyinCase> {};

// PinyinOf looks only at the first two bytes of its input. It returns empty for a reading past the
// character's last one, for radicals, punctuation, characters outside GB2312, empty cells and
// input shorter than two bytes.
TEST_P(PinyinOfTest, GivesTheReadingAtTheIndex) {
  const PinyinCase& c = GetParam();
  EXPECT_EQ(PinyinOf(c.character, c.readingIndex), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PinyinOfTest,
    ::testing::Values(
        PinyinCase{"OneReading", "北", 1, "bei"}, PinyinCase{"OneReadingHigherIndex", "北", 2, ""},
        PinyinCase{"IndexZeroCountsAsOne", "和", 0, "he"},
        PinyinCase{"NegativeIndexCountsAsOne", "和", -5, "he"},
        PinyinCase{"SecondReading", "和", 2, "hu"}, PinyinCase{"ThirdReading", "和", 3, "huo"},
        PinyinCase{"PastThree", "和", 4, ""}, PinyinCase{"PastTheLastOfTwo", "重", 3, ""},
        PinyinCase{"OnlyTheFirstTwoBytes", "北京", 1, "bei"},
        PinyinCase{"UmlautWrittenU", "女", 1, "nu"}, PinyinCase{"RadicalHasNone", "亻", 1, ""},
        PinyinCase{"OutsideGb2312", "\x88\xD2", 1, ""}, PinyinCase{"Punctuation", "·", 1, ""},
        PinyinCase{"EmptyCellOfLevelOne", "\xD7\xFA", 1, ""}, PinyinCase{"TooShort", "\xB1", 1, ""},
        PinyinCase{"Empty", "", 1, ""}),
    [](const auto& info) { return info.param.name; });

// A text that ends in a lead byte, held in a buffer of exactly its length so
// that AddressSanitizer reports any read past the end.
TEST(LoneLeadByte, NoOperationReadsPastTheEnd) {
  const char bytes[] = {'a', '\xB1', '\xB1', '\xB1'};
  // Four heap bytes and no terminator: any read at index 4 lands outside the allocation.
  const auto buffer = std::make_unique<char[]>(sizeof bytes);
  std::memcpy(buffer.get(), bytes, sizeof bytes);
  // The view covers exactly the four copied bytes: 'a' followed by three lead bytes.
  const TextView text(buffer.get(), sizeof bytes);
  // 'a' is kept, the next two bytes are read as one character and kept, and the final byte is a
  // lone lead byte and is dropped.
  EXPECT_EQ(HalfWidthOf(text), "a\xB1\xB1");
  // All four bytes are kept; only 'a' changes.
  EXPECT_EQ(UpperCaseOf(text), "A\xB1\xB1\xB1");
  // substr(3) leaves only the final lead byte, which is too short to be a character.
  EXPECT_FALSE(IsGb2312Hanzi(text.substr(3)));
  EXPECT_EQ(PinyinOf(text.substr(3), 1), "");
}

}  // namespace
}  // namespace tarnwick
