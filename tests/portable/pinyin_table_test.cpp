/*
 * Checks the GB2312 pinyin table through PinyinReadingCount and PinyinReadingAt, which both take a
 * code's lead and trail byte. Helpers list every hanzi code of level one or two, turn a code into
 * its two-byte string, and gather its readings in index order. The tests require a reading for
 * each level-one code. They allow a blank in level two only for listed radical forms and 呒, and
 * check that every reading splits into an initial and a final. They also keep counts within the
 * bound with no gaps between readings, and pin the exact order for chosen characters.
 */
#include "resources/pinyin_table.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

constexpr unsigned char kLastLevelOneRow = 0xD7;
// Row 0xD7 ends after cell 0xF9; cells 0xFA to 0xFE hold no character.
constexpr unsigned char kLastCellOfLastLevelOneRow = 0xF9;

// A GB2312 code split into its lead (row) byte and trail (cell) byte.
struct Code {
  unsigned char lead;
  unsigned char trail;
};

// Every GB2312 hanzi code of one level.
std::vector<Code> CodesOfLevel(int level) {
  std::vector<Code> codes;
  // Any level other than 1 is treated as level two, whose rows run from just after
  // kLastLevelOneRow up to kPinyinLastRow.
  const unsigned char firstRow = level == 1 ? kPinyinFirstRow : kLastLevelOneRow + 1;
  const unsigned char lastRow = level == 1 ? kLastLevelOneRow : kPinyinLastRow;
  // The counters are int, so the loops end even when a bound is 0xFF, where an unsigned char
  // counter would wrap to 0.
  for (int lead = firstRow; lead <= lastRow; ++lead) {
    for (int trail = kPinyinFirstCell; trail <= kPinyinLastCell; ++trail) {
      // Row 0xD7 stops at cell 0xF9. For example, D7 FA is skipped, while D8 FA still belongs to
      // level two.
      if (lead == kLastLevelOneRow && trail > kLastCellOfLastLevelOneRow) continue;
      codes.push_back({static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)});
    }
  }
  return codes;
}

std::string CharacterOf(Code code) {
  // The code's two bytes, lead first, as GB2312 text; it serves both as a lookup key and in
  // failure messages.
  return {static_cast<char>(code.lead), static_cast<char>(code.trail)};
}

std::vector<std::string> ReadingsOf(Code code) {
  std::vector<std::string> readings;
  // Readings are gathered from index 0 up to count - 1, so the vector keeps the table's own order.
  for (int i = 0; i < PinyinReadingCount(code.lead, code.trail); ++i) {
    readings.emplace_back(PinyinReadingAt(code.lead, code.trail, i));
  }
  return readings;
}

std::vector<std::string> ReadingsOf(const std::string& character) {
  // Only the first two bytes are read, so the string must hold at least one whole two-byte
  // character.
  return ReadingsOf(
      Code{static_cast<unsigned char>(character[0]), static_cast<unsigned char>(character[1])});
}

// True when some initial, the empty one included, is a prefix of the reading and the rest is
// exactly one final. For zhong, the empty initial leaves zhong, which is no final, but zh leaves
// ong, which is. A bare m fails because the empty rest is no final.
bool IsInitialAndFinal(const std::string& reading) {
  static const std::array<std::string, 24> initials = {"",  "zh", "ch", "sh", "b", "p", "m", "f",
                                                       "d", "t",  "n",  "l",  "g", "k", "h", "j",
                                                       "q", "x",  "r",  "z",  "c", "s", "y", "w"};
  static const std::set<std::string> finals = {
      "ang", "eng",  "an",   "ai",   "ao",  "ou",  "er",  "en",  "ei",  "a",   "o",
      "e",   "uang", "iang", "iong", "ing", "ong", "uai", "uan", "iao", "ian", "ui",
      "iu",  "ie",   "ue",   "in",   "un",  "ia",  "ua",  "uo",  "i",   "u"};
  // Every initial is tried, so z leaving hong for zhong does not end the search before zh is
  // reached.
  for (const std::string& initial : initials) {
    if (reading.compare(0, initial.size(), initial) == 0 &&
        finals.count(reading.substr(initial.size())) != 0) {
      return true;
    }
  }
  return false;
}

TEST(PinyinTable, EveryLevelOneCharacterHasAReading) {
  for (const Code code : CodesOfLevel(1)) {
    EXPECT_GE(PinyinReadingCount(code.lead, code.trail), 1) << CharacterOf(code);
  }
}

TEST(PinyinTable, InLevelTwoOnlyRadicalFormsAndMHaveNoReading) {
  // The radical forms of level 2 that dictionaries do not read as words,
  // and 呒 (only ever read as a syllabic m).
  const std::string mayBeBlank =
      "丨丿丶匚刂冂亻勹亠冫冖讠卩阝廴凵艹廾扌囗彡犭夂饣忄丬氵宀辶彐屮纟巛攴攵灬礻肀钅疒衤虍糸髟"
      "呒";
  std::set<std::string> allowed;
  // The text holds two bytes per character, so pairs are cut from offset 0 in steps of 2; i + 1 <
  // size leaves out a trailing odd byte.
  for (std::size_t i = 0; i + 1 < mayBeBlank.size(); i += 2)
    allowed.insert(mayBeBlank.substr(i, 2));
  for (const Code code : CodesOfLevel(2)) {
    // Only blank codes are checked here: a level-two code may lack a reading only if it is in the
    // allowed set.
    if (PinyinReadingCount(code.lead, code.trail) == 0) {
      EXPECT_EQ(allowed.count(CharacterOf(code)), 1u) << CharacterOf(code) << " has no reading";
    }
  }
  // These allowed characters must actually be blank, not merely allowed to be.
  for (const std::string character : {"呒", "亻", "氵", "扌", "艹", "钅"}) {
    EXPECT_TRUE(ReadingsOf(character).empty()) << character;
  }
}

TEST(PinyinTable, EveryReadingIsAnInitialAndAFinal) {
  for (int level : {1, 2}) {
    for (const Code code : CodesOfLevel(level)) {
      for (const std::string& reading : ReadingsOf(code)) {
        EXPECT_TRUE(IsInitialAndFinal(reading)) << CharacterOf(code) << " " << reading;
      }
    }
  }
}

TEST(PinyinTable, NoCharacterHasMoreThanThreeReadingsOrAGapBetweenThem) {
  // All 65536 byte pairs are checked, not only hanzi codes, so codes outside the table must also
  // stay within the bound.
  for (int lead = 0; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const auto l = static_cast<unsigned char>(lead);
      const auto t = static_cast<unsigned char>(trail);
      const int count = PinyinReadingCount(l, t);
      // ASSERT ends the test at the first count over the bound instead of going on to the index
      // checks.
      ASSERT_LE(count, kMaxPinyinReadings);
      for (int i = 0; i < kMaxPinyinReadings; ++i) {
        // Index i gives a non-empty reading exactly when i is below the count, so readings fill
        // the indexes from 0 with no empty one between them.
        EXPECT_EQ(PinyinReadingAt(l, t, i).empty(), i >= count) << lead << " " << trail;
      }
      // Indexes just outside the valid range, -1 and kMaxPinyinReadings, must give an empty
      // reading.
      EXPECT_TRUE(PinyinReadingAt(l, t, -1).empty());
      EXPECT_TRUE(PinyinReadingAt(l, t, kMaxPinyinReadings).empty());
    }
  }
}

TEST(PinyinTable, OutsideTheHanziRowsAndCellsThereIsNoReading) {
  // Each code breaks one bound: a lead byte outside the hanzi rows, a trail byte of 0xA0, 0xFF or
  // 0x46, or a cell of row 0xD7 past 0xF9.
  for (const Code code :
       {Code{0xAF, 0xA1}, Code{0xF8, 0xA1}, Code{0xB0, 0xA0}, Code{0xB0, 0xFF}, Code{0xA3, 0xC1},
        Code{0x88, 0xD2}, Code{0xE9, 0x46}, Code{0xD7, 0xFA}, Code{0xD7, 0xFE}}) {
    EXPECT_EQ(PinyinReadingCount(code.lead, code.trail), 0) << int(code.lead) << int(code.trail);
  }
}

// name becomes the generated test's name; readings lists every reading of the character, in table
// order.
struct FixedRow {
  const char* name;
  std::string character;
  std::vector<std::string> readings;
};

class PinyinTableRowTest : public ::testing::TestWithParam<FixedRow> {};

TEST_P(PinyinTableRowTest, HoldsExactlyTheseReadingsInOrder) {
  EXPECT_EQ(ReadingsOf(GetParam().character), GetParam().readings);
}

INSTANTIATE_TEST_SUITE_P(FixedOrder, PinyinTableRowTest,
                         ::testing::Values(FixedRow{"Zhong", "重", {"zhong", "chong"}},
                                           FixedRow{"Chang", "长", {"chang", "zhang"}},
                                           FixedRow{"Sha", "厦", {"sha", "xia"}},
                                           FixedRow{"Bang", "蚌", {"bang", "beng"}},
                                           FixedRow{"Dou", "都", {"dou", "du"}},
                                           FixedRow{"Le", "乐", {"le", "yue"}},
                                           FixedRow{"Liu", "六", {"liu", "lu"}},
                                           FixedRow{"He", "和", {"he", "hu", "huo"}},
                                           FixedRow{"Shi", "石", {"shi", "dan"}},
                                           FixedRow{"En", "嗯", {"en"}}),
                         [](const auto& info) { return info.param.name; });

struct FirstReading {
  const char* name;
  std::string character;
  std::string first;
};

class PinyinTableFirstReadingTest : public ::testing::TestWithParam<FirstReading> {};

// Only the first reading is compared; any others are not checked.
TEST_P(PinyinTableFirstReadingTest, StartsWithTheCommonReading) {
  const std::vector<std::string> readings = ReadingsOf(GetParam().character);
  ASSERT_FALSE(readings.empty());
  EXPECT_EQ(readings.front(), GetParam().first);
}

// FirstCode and LastCode cover the two ends of the hanzi code range.
INSTANTIATE_TEST_SUITE_P(
    Cases, PinyinTableFirstReadingTest,
    ::testing::Values(FirstReading{"FirstCode", "啊", "a"}, FirstReading{"LastCode", "齄", "zha"},
                      FirstReading{"Qie", "茄", "qie"}, FirstReading{"Kui", "傀", "kui"},
                      FirstReading{"Que", "炔", "que"}, FirstReading{"Ke", "咳", "ke"},
                      FirstReading{"Zhan", "辗", "zhan"}, FirstReading{"Nu", "女", "nu"},
                      FirstReading{"Lue", "略", "lue"}, FirstReading{"Er", "二", "er"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarnwick
