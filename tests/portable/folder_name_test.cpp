/*
 * Builds folder names from naming values. ComposeFolderName joins, in slot order, the values that
 * ElementValueOf picks for each of the six slot kinds, using a separator. DeriveNamingValues first
 * turns a CreationRequest and the tracked city into those values. Together the cases pin one rule:
 * every non-empty value after the first slot is preceded by the separator, the first slot's value
 * never is, and empty values add nothing.
 */
#include "core/naming/folder_name.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using K = ElementKind;
constexpr std::optional<ElementKind> kNone = std::nullopt;

// 1 April 2023 with the first date format, the city 北京 and the project 某项目.
NamingValues ExampleValues() {
  // Client, discipline and custom characters stay empty here, so slots of those kinds drop out of
  // the composed name.
  NamingValues values;
  values.dateStamp = "2304";
  values.city = "北京";
  values.cityInitials = "BJ";
  values.projectName = "某项目";
  values.projectNumber = "2023-015";
  return values;
}

struct ComposeCase {
  const char* name;
  SlotKinds slots;
  Text separator;
  Text expected;
};

class ComposeFolderNameTest : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeFolderNameTest, JoinsTheSlotsInOrder) {
  const ComposeCase& c = GetParam();
  EXPECT_EQ(ComposeFolderName(ExampleValues(), c.slots, c.separator), c.expected);
}

// The two trailing LeaveBlank slots are empty, so the name ends with no separator:
// "2304_BJ_北京_某项目".
const SlotKinds kExampleSlots = {K::CreationDate, K::CityInitials, K::ProjectCity,
                                 K::ProjectName,  K::LeaveBlank,   K::LeaveBlank};
const SlotKinds kAllBlank = {K::LeaveBlank, K::LeaveBlank, K::LeaveBlank,
                             K::LeaveBlank, K::LeaveBlank, K::LeaveBlank};

// A trace of the rule with "_": CreationDate (empty), CityInitials, ProjectCity, ProjectName. Slot
// 0 adds nothing, then each later value gets its "_" prefix, giving "_BJ_北京_某项目 ". An empty value
// in the middle, as ClientName in "EmptyElementGetsNoSeparator", adds neither text nor separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeFolderNameTest,
    ::testing::Values(
        ComposeCase{"NoSeparator", kExampleSlots, "", "2304BJ北京某项目"},
        ComposeCase{"SeparatorBetweenValues", kExampleSlots, "_", "2304_BJ_北京_某项目"},
        ComposeCase{"OnlyFirstSlot",
                    {K::ProjectName, K::LeaveBlank, kNone, K::SeparatorItem, kNone, kNone},
                    "_",
                    "某项目"},
        ComposeCase{"SeparatorItemYieldsNothing",
                    {K::CreationDate, K::SeparatorItem, K::ProjectName, kNone, kNone, kNone},
                    "",
                    "2304某项目"},
        ComposeCase{"EmptyElementGetsNoSeparator",
                    {K::CreationDate, K::ClientName, K::ProjectName, kNone, kNone, kNone},
                    "-",
                    "2304-某项目"},
        ComposeCase{"SameKindTwice",
                    {K::CityInitials, K::CityInitials, kNone, kNone, kNone, kNone},
                    "",
                    "BJBJ"},
        ComposeCase{
            "LastSlotCounts", {kNone, kNone, kNone, kNone, kNone, K::ProjectCity}, "_", "_北京"},
        ComposeCase{"SeveralCharacterSeparator", kExampleSlots, "、 ", "2304、 BJ、 北京、 某项目"},
        ComposeCase{"SpaceSeparator", kExampleSlots, " ", "2304 BJ 北京 某项目"},
        ComposeCase{"AllBlankNoSeparator", kAllBlank, "", ""},
        ComposeCase{"AllBlankWithSeparator", kAllBlank, "_", ""},
        ComposeCase{"NothingSelected", {}, "_", ""},
        ComposeCase{"ProjectNumberFirst",
                    {K::ProjectNumber, K::ProjectName, kNone, kNone, kNone, kNone},
                    " ",
                    "2023-015 某项目"}),
    [](const auto& info) { return info.param.name; });

// An empty first slot still lets the second value take its separator, so the result starts with
// "_".
TEST(ComposeFolderName, FirstEmptySlotThenTwoValues) {
  NamingValues values;
  values.clientName = "A";
  values.disciplineName = "B";
  const SlotKinds slots = {K::LeaveBlank, K::ClientName, K::DisciplineName, kNone, kNone, kNone};
  EXPECT_EQ(ComposeFolderName(values, slots, "_"), "_A_B");
}

// Values are neither trimmed nor escaped: the backslash and the spaces around the client name
// reach the name as typed.
TEST(ComposeFolderName, ValuesPassUnchanged) {
  NamingValues values;
  values.customCharacters = "a\\b";
  values.clientName = " 甲方 ";
  const SlotKinds slots = {K::CustomCharacters, K::ClientName, kNone, kNone, kNone, kNone};
  EXPECT_EQ(ComposeFolderName(values, slots, ""), "a\\b 甲方 ");
}

// Every kind of the slot list picks its own field.
TEST(ElementValue, EachKindYieldsItsField) {
  NamingValues values;
  values.dateStamp = "d";
  values.city = "c";
  values.cityInitials = "i";
  values.clientName = "cl";
  values.disciplineName = "di";
  values.projectName = "p";
  values.customCharacters = "cu";
  values.projectNumber = "n";
  // Indexed by kind position from ElementKindAt, so this list must have kElementKindCount entries.
  // The two empty entries are kinds that name no field.
  const std::vector<Text> expected = {"d", "c", "i", "cl", "di", "p", "cu", "", "", "n"};
  for (int kind = 0; kind < kElementKindCount; ++kind) {
    EXPECT_EQ(ElementValueOf(values, ElementKindAt(kind)), expected[kind]) << kind;
  }
  EXPECT_EQ(ElementValueOf(values, kNone), "");
}

class NamingValuesFromRequest : public ::testing::Test {
 protected:
  NamingValuesFromRequest() {
    request.date = {2023, 4, 1};
    request.dateFormat = DateStampFormat::YearMonth;
    request.clientName = " 甲方";
    request.disciplineName = "建筑";
    request.projectName = "某项目 ";
    request.customCharacters = "a\\b";
  }

  // The run copies the tracked city into the request, then derives.
  NamingValues DeriveFor(const Text& city) {
    trackedCity = city;
    request.city = trackedCity;
    return DeriveNamingValues(request, trackedCity);
  }

  CreationRequest request;
  Text trackedCity;
};

TEST_F(NamingValuesFromRequest, CityBecomesHalfWidthEverywhere) {
  // Full-width letters and brackets become half-width. The initials upper-case the Latin part and
  // take the initials of the Chinese in brackets: 浦东 gives PD, so the result is "SHANGHAI(PD)".
  const NamingValues values = DeriveFor("Ｓｈａｎｇｈａｉ（浦东）");
  EXPECT_EQ(values.city, "Shanghai(浦东)");
  EXPECT_EQ(values.cityInitials, "SHANGHAI(PD)");
  EXPECT_EQ(trackedCity, "Shanghai(浦东)");
}

TEST_F(NamingValuesFromRequest, OtherFieldsAreCopiedAsTyped) {
  const NamingValues values = DeriveFor("北京");
  EXPECT_EQ(values.dateStamp, "2304");
  EXPECT_EQ(values.date.year4, "2023");
  EXPECT_EQ(values.clientName, " 甲方");
  EXPECT_EQ(values.disciplineName, "建筑");
  EXPECT_EQ(values.projectName, "某项目 ");
  EXPECT_EQ(values.customCharacters, "a\\b");
  // The trailing space of the project name survives into the composed folder name.
  EXPECT_EQ(ComposeFolderName(values, kExampleSlots, ""), "2304BJ北京某项目 ");
}

TEST_F(NamingValuesFromRequest, NeverEditedCityGivesEmptyValues) {
  // An empty city empties both the city and its initials, so slots 1 and 2 drop out: "2304_某项目 ".
  const NamingValues values = DeriveFor("");
  EXPECT_EQ(values.city, "");
  EXPECT_EQ(values.cityInitials, "");
  EXPECT_EQ(ComposeFolderName(values, kExampleSlots, "_"), "2304_某项目 ");
}

TEST_F(NamingValuesFromRequest, NoDateFormatGivesNoDateElement) {
  // Without a date format the stamp is empty, so slot 0 adds nothing and the name starts with the
  // separator.
  request.dateFormat = std::nullopt;
  const NamingValues values = DeriveFor("北京");
  EXPECT_EQ(values.dateStamp, "");
  EXPECT_EQ(ComposeFolderName(values, kExampleSlots, "_"), "_BJ_北京_某项目 ");
}

}  // namespace
}  // namespace tarnwick
