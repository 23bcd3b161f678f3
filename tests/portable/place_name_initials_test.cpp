#include <gtest/gtest.h>

#include "core/naming/city_initials.h"
#include "resources/place_names.h"

namespace tarnwick {
namespace {

// The initials of the first readings alone, character by character.
Text FirstReadingInitials(TextView name) {
  Text initials;
  for (std::size_t i = 0; i + 1 < name.size(); i += 2) {
    initials += PinyinOf(name.substr(i, 2), 1).substr(0, 1);
  }
  return UpperCaseOf(initials);
}

struct ChangedName {
  const char* name;
  const char* initials;
  const char* firstReadingInitials;
};

// Generated from the lists of divisions, with the place-name table.
constexpr ChangedName kChangedNames[] = {
#include "place_name_cases.inc"
};

TEST(PlaceNameInitials, EveryChangedPlaceNameTakesItsReading) {
  for (const ChangedName& c : kChangedNames) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.name)));
    Text city = c.name;
    EXPECT_EQ(CityInitialsOf(city), c.initials);
    // Fails when the pinyin table changed under the place names: regenerate.
    EXPECT_EQ(FirstReadingInitials(c.name), c.firstReadingInitials);
  }
}

struct InitialsCase {
  const char* name;
  Text city;
  Text initials;
};

class PlaceNameInCityTest : public ::testing::TestWithParam<InitialsCase> {};

TEST_P(PlaceNameInCityTest, GivesInitials) {
  Text city = GetParam().city;
  EXPECT_EQ(CityInitialsOf(city), GetParam().initials);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceNameInCityTest,
    ::testing::Values(
        // Names whose first readings give other letters.
        InitialsCase{"Chongqing", "重庆", "CQ"}, InitialsCase{"Xiamen", "厦门", "XM"},
        InitialsCase{"Panyu", "番禺", "PY"}, InitialsCase{"Shanxian", "单县", "SX"},
        InitialsCase{"Yueqing", "乐清", "YQ"}, InitialsCase{"Hongtong", "洪洞", "HT"},
        InitialsCase{"Yanshan", "铅山", "YS"}, InitialsCase{"Yuxian", "蔚县", "YX"},
        InitialsCase{"Guoyang", "涡阳", "GY"}, InitialsCase{"Qianwei", "犍为", "QW"},
        InitialsCase{"Xunxian", "浚县", "XX"}, InitialsCase{"Junlian", "筠连", "JL"},
        InitialsCase{"Donge", "东阿", "DE"},
        // Names the first readings already give right, and a word that is no name.
        InitialsCase{"Beijing", "北京", "BJ"}, InitialsCase{"Chengdu", "成都", "CD"},
        InitialsCase{"Changsha", "长沙", "CS"}, InitialsCase{"Bengbu", "蚌埠", "BB"},
        InitialsCase{"Shijiazhuang", "石家庄", "SJZ"}, InitialsCase{"Weight", "重量", "ZL"},
        // A name within the city, followed by its kind or a district.
        InitialsCase{"WithItsKind", "重庆市", "CQS"},
        InitialsCase{"WithADistrict", "重庆渝中", "CQYZ"},
        InitialsCase{"AfterAnotherName", "北京海淀", "BJHD"},
        InitialsCase{"TwoNames", "厦门重庆", "XMCQ"},
        InitialsCase{"AfterLettersAndSpace", "No.1 重庆", "NO.1 CQ"},
        InitialsCase{"InFullWidthParentheses", "（重庆）", "(CQ)"},
        InitialsCase{"AfterAGbkOnlyCharacter",
                     "\x88\xD2"
                     "重庆",
                     "CQ"},
        InitialsCase{"BeforeALoneLeadByte", "重庆\xB1", "CQ"},
        // The longest name wins: 大埔 is da bu, but 大埔乡 is da pu xiang.
        InitialsCase{"LongestName", "大埔乡", "DPX"}, InitialsCase{"ShorterName", "大埔镇", "DBZ"},
        // Only whole names match: split, or cut short, the characters read alone.
        InitialsCase{"SplitBySpace", "重 庆", "Z Q"},
        InitialsCase{"SplitByIdeographicSpace", "重　庆", "Z Q"},
        InitialsCase{"FirstCharacterOnly", "重", "Z"}),
    [](const auto& info) { return info.param.name; });

struct LookupCase {
  const char* name;
  Text text;
  std::size_t length;
  const char* reading;
};

class LongestPlaceNameTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LongestPlaceNameTest, FindsTheLongestNameAtTheStart) {
  const PlaceNameMatch match = LongestPlaceNameAt(GetParam().text);
  EXPECT_EQ(match.length, GetParam().length);
  EXPECT_EQ(match.reading, GetParam().reading);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongestPlaceNameTest,
    ::testing::Values(LookupCase{"WholeText", "重庆", 4, "chong qing"},
                      LookupCase{"FollowedByMore", "重庆市", 4, "chong qing"},
                      LookupCase{"LongerNameWins", "大埔乡", 6, "da pu xiang"},
                      // 大埔乡 sorts between 大埔 and 大埔镇 and is passed over.
                      LookupCase{"PastALongerNameThatDiffers", "大埔镇", 4, "da bu"},
                      LookupCase{"NotAtTheStart", "市重庆", 0, ""},
                      LookupCase{"NoName", "北京", 0, ""},
                      LookupCase{"FirstCharacterOnly", "重", 0, ""},
                      LookupCase{"LoneLeadByte", "\xD6", 0, ""}, LookupCase{"Empty", "", 0, ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarnwick
