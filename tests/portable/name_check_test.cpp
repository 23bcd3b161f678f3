/*
 * Drives three naming checks through table-driven cases: NameComponentProblem on one name,
 * FolderNameProblem on a name built by ComposeFolderName, and OutputDirectoryProblem on a target
 * folder path. Each answers an empty text to accept and a reason to refuse, so the tests compare
 * with empty or search the reason for a fragment. Folder-name cases compose their input from the
 * same values, slots and separator they then hand to FolderNameProblem, which lets the reason name
 * the field that brought in a bad character.
 */
#include "core/naming/name_check.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using K = ElementKind;

struct ComponentCase {
  const char* label;
  Text name;
  const char* expectedProblemPart;  // empty: the name must pass
};

class NameComponentTest : public ::testing::TestWithParam<ComponentCase> {};

TEST_P(NameComponentTest, AnswersOkOrTheReason) {
  const ComponentCase& c = GetParam();
  const Text problem = NameComponentProblem(c.name);
  // An empty fragment demands an empty answer. Otherwise the fragment only has to appear somewhere
  // in the reason, so each case pins its telling part, such as the quoted character, a hex code or
  // a count, without fixing the whole wording.
  if (*c.expectedProblemPart == '\0') {
    EXPECT_EQ(problem, "") << c.label;
  } else {
    EXPECT_NE(problem.find(c.expectedProblemPart), Text::npos) << c.label << ": " << problem;
  }
}

// Refusals cover blank names, the two dot names, reserved characters, control characters given by
// hex code, and a trailing dot or space. They also cover device names in any case and before an
// extension, bytes that form no whole character, and length over 255. The Nul name is built with
// an explicit length because a literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Refused, NameComponentTest,
    ::testing::Values(
        ComponentCase{"Empty", "", "名称为空"}, ComponentCase{"Spaces", "   ", "名称为空"},
        ComponentCase{"IdeographicSpaces", "\xA1\xA1\xA1\xA1", "名称为空"},
        ComponentCase{"Dot", ".", "不能是“.”"}, ComponentCase{"DotDot", "..", "不能是“..”"},
        ComponentCase{"Backslash", "a\\b", "“\\”"}, ComponentCase{"Slash", "住宅/办公", "“/”"},
        ComponentCase{"Colon", "a:b", "“:”"}, ComponentCase{"Star", "a*", "“*”"},
        ComponentCase{"Question", "a?b", "“?”"}, ComponentCase{"Quote", "a\"b", "“\"”"},
        ComponentCase{"Less", "a<b", "“<”"}, ComponentCase{"Greater", "a>b", "“>”"},
        ComponentCase{"Bar", "a|b", "“|”"}, ComponentCase{"Tab", "a\tb", "0x09"},
        ComponentCase{"Newline", "a\nb", "0x0A"}, ComponentCase{"Nul", Text("a\0b", 3), "0x00"},
        ComponentCase{"TrailingDot", "项目.", "句点"},
        ComponentCase{"TrailingSpace", "项目 ", "空格"}, ComponentCase{"Con", "CON", "设备名"},
        ComponentCase{"ConLower", "con", "设备名"},
        ComponentCase{"NulWithExtension", "nul.txt", "设备名"},
        ComponentCase{"Com1", "COM1", "设备名"}, ComponentCase{"Lpt9", "Lpt9.doc", "设备名"},
        ComponentCase{"LoneLeadByte", "\xB1", "无法识别"},
        ComponentCase{"BadTrailByte", "a\xB1\x20", "无法识别"},
        ComponentCase{"TooLong", Text(256, 'a'), "256 个字符"},
        ComponentCase{"TooLongChinese",
                      [] {
                        // 128 repetitions of a two-character word make 256 characters, one past
                        // the 255 that Exactly255 reaches, and the reason must give that character
                        // count.
                        Text name;
                        for (int i = 0; i < 128; ++i) name += "项目";
                        return name;
                      }(),
                      "256 个字符"}));

// What is refused above passes when it is only part of the name: a dot inside, leading spaces,
// CONCRETE, and COM0 while COM1 is refused.
INSTANTIATE_TEST_SUITE_P(
    Accepted, NameComponentTest,
    ::testing::Values(ComponentCase{"Chinese", "2304BJ北京某项目", ""},
                      ComponentCase{"FullWidthLetters", "\xA3\xC1\xA3\xC2", ""},
                      ComponentCase{"DotInside", "a.b", ""},
                      ComponentCase{"LeadingSpaces", "  a", ""},
                      ComponentCase{"Exactly255", Text(255, 'a'), ""},
                      ComponentCase{"DeviceNameInside", "CONCRETE", ""},
                      ComponentCase{"Com0", "COM0", ""},
                      // 0x5C as the second byte of a character is not a backslash.
                      ComponentCase{"BackslashTrailByte", "\x90\x5C", ""},
                      ComponentCase{"ThreeDots", "a...b", ""}));

// 1 April 2023, 北京, 某项目 with the example slots.
NamingValues ExampleValues() {
  NamingValues values;
  values.dateStamp = "2304";
  values.city = "北京";
  values.cityInitials = "BJ";
  values.projectName = "某项目";
  values.clientName = "甲方";
  values.disciplineName = "景观";
  values.customCharacters = "自定";
  return values;
}

// The date and the five typed fields, each once and without city initials, so a bad character in
// any field reaches the composed name.
const SlotKinds kAllElements = {K::CreationDate,   K::ProjectCity, K::ClientName,
                                K::DisciplineName, K::ProjectName, K::CustomCharacters};

struct FolderCase {
  const char* label;
  void (*change)(NamingValues&);
  Text separator;
  const char* field;      // the field the message must name
  const char* character;  // the character it must show
};

class FolderNameProblemTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderNameProblemTest, NamesTheFieldAndTheCharacter) {
  const FolderCase& c = GetParam();
  NamingValues values = ExampleValues();
  c.change(values);
  // Composed from the very values, slots and separator passed to the check, so the check can trace
  // a bad character back to its field or to the separator.
  const Text name = ComposeFolderName(values, kAllElements, c.separator);
  const Text problem = FolderNameProblem(name, values, kAllElements, c.separator);
  EXPECT_TRUE(problem.starts_with(c.field)) << problem;
  EXPECT_NE(problem.find(c.character), Text::npos) << problem;
}

// A separator of backslashes and dots is blamed on the separator for its backslash. A trailing
// space or dot is blamed on the custom characters, the last slot. The underscore separator goes
// only between slots, so the name still ends in that space.
INSTANTIATE_TEST_SUITE_P(
    Fields, FolderNameProblemTest,
    ::testing::Values(
        FolderCase{"City", [](NamingValues& v) { v.city = "北京/海淀"; }, "", "项目城市", "“/”"},
        FolderCase{"Project", [](NamingValues& v) { v.projectName = "住宅\\办公"; }, "", "项目名称",
                   "“\\”"},
        FolderCase{"Client", [](NamingValues& v) { v.clientName = "A:B"; }, "", "甲方名称", "“:”"},
        FolderCase{"Discipline", [](NamingValues& v) { v.disciplineName = "a*"; }, "", "专业名称",
                   "“*”"},
        FolderCase{"Custom", [](NamingValues& v) { v.customCharacters = "<x>"; }, "", "自定字符",
                   "“<”"},
        FolderCase{"Separator", [](NamingValues&) {}, "\\..\\..\\", "分隔符号", "“\\”"},
        FolderCase{"SeparatorSlash", [](NamingValues&) {}, "/", "分隔符号", "“/”"},
        FolderCase{"TrailingSpaceOfLastField",
                   [](NamingValues& v) { v.customCharacters = "自定 "; }, "_", "自定字符", "空格"},
        FolderCase{"TrailingDotOfLastField", [](NamingValues& v) { v.customCharacters = "v1."; },
                   "", "自定字符", "句点"}));

struct EmptyValueCase {
  const char* label;
  SlotKinds slots;
  Text city;
  Text project;
  Text custom;
  const char* expected;  // the whole message; empty: the name passes
};

class EmptyValueTest : public ::testing::TestWithParam<EmptyValueCase> {};

// An empty project name is refused wherever a slot asks for it, even when
// the rest makes a good name; an empty city is no reason. A name of
// nothing at all points to the settings, where the slots are chosen.
TEST_P(EmptyValueTest, RefusesAMissingProjectNameOnly) {
  const EmptyValueCase& c = GetParam();
  NamingValues values = ExampleValues();
  values.city = c.city;
  // Initials follow the city, so an empty city leaves no stray initials in the name.
  values.cityInitials = c.city.empty() ? "" : "BJ";
  values.projectName = c.project;
  values.customCharacters = c.custom;
  EXPECT_EQ(FolderNameProblem(ComposeFolderName(values, c.slots, ""), values, c.slots, ""),
            c.expected);
}

const SlotKinds kInitialSlots = {K::CreationDate, K::CityInitials, K::ProjectCity,
                                 K::ProjectName,  K::LeaveBlank,   K::LeaveBlank};
const SlotKinds kProjectOnly = {K::LeaveBlank, K::LeaveBlank, K::LeaveBlank,
                                K::LeaveBlank, K::LeaveBlank, K::ProjectName};
// Leaves the project out, so an empty project name is no reason to refuse here.
const SlotKinds kNoProject = {K::CreationDate,     K::CityInitials, K::ProjectCity,
                              K::CustomCharacters, K::LeaveBlank,   K::LeaveBlank};
const SlotKinds kCustomOnly = {K::CustomCharacters, K::LeaveBlank, K::LeaveBlank,
                               K::LeaveBlank,       K::LeaveBlank, K::LeaveBlank};

// A blank project name, whether empty, of spaces or of ideographic spaces, gets the
// missing-project message whenever a slot asks for it, alone or with the city empty too. An empty
// city alone passes. A name of nothing, or of blanks only, gets the empty-name message instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyValueTest,
    ::testing::Values(
        EmptyValueCase{"ProjectEmpty", kInitialSlots, "北京", "", "", kMissingProjectNameMessage},
        EmptyValueCase{"ProjectSpaces", kInitialSlots, "北京", "  ", "",
                       kMissingProjectNameMessage},
        EmptyValueCase{"ProjectIdeographicSpace", kInitialSlots, "北京", "\xA1\xA1", "",
                       kMissingProjectNameMessage},
        EmptyValueCase{"ProjectAloneEmpty", kProjectOnly, "", "", "", kMissingProjectNameMessage},
        EmptyValueCase{"CityAndProjectEmpty", kInitialSlots, "", "", "",
                       kMissingProjectNameMessage},
        EmptyValueCase{"CityEmpty", kInitialSlots, "", "某项目", "", ""},
        EmptyValueCase{"ProjectNotInTheSlots", kNoProject, "北京", "", "一期", ""},
        EmptyValueCase{"NothingAtAll", kCustomOnly, "", "", "", kEmptyFolderNameMessage},
        EmptyValueCase{"OnlyBlanksAtAll", kCustomOnly, "", "", "  ", kEmptyFolderNameMessage}),
    [](const auto& info) { return std::string(info.param.label); });

// The name is handed in directly here, with the custom-characters field holding the same text. A
// dot name, a device name and a device name with an extension must each get some reason.
TEST(FolderNameProblem, DotNamesAndDevicesAreRefused) {
  const SlotKinds custom = {K::CustomCharacters, K::LeaveBlank, K::LeaveBlank,
                            K::LeaveBlank,       K::LeaveBlank, K::LeaveBlank};
  for (const Text text : {"..", "AUX", "com3.txt"}) {
    NamingValues values;
    values.customCharacters = text;
    EXPECT_NE(FolderNameProblem(text, values, custom, ""), "") << text;
  }
}

TEST(FolderNameProblem, AnOrdinaryNamePasses) {
  const NamingValues values = ExampleValues();
  const Text name = ComposeFolderName(values, kAllElements, "_");
  EXPECT_EQ(FolderNameProblem(name, values, kAllElements, "_"), "");
}

struct OutputCase {
  const char* label;
  Text path;
  bool accepted;
};

class OutputDirectoryTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputDirectoryTest, AcceptsOnlyAbsoluteCleanPaths) {
  const OutputCase& c = GetParam();
  // Compares only whether a reason came back; the reason is printed when the two disagree.
  EXPECT_EQ(OutputDirectoryProblem(c.path).empty(), c.accepted)
      << c.label << ": " << OutputDirectoryProblem(c.path);
}

// Accepted are drive paths, a drive root, UNC shares and the long-path prefix. Refused are empty,
// relative, drive-relative and root-relative paths, forward slashes, a reserved character, a colon
// past the drive and a control character.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputDirectoryTest,
    ::testing::Values(
        OutputCase{"Drive", "D:\\Projects", true}, OutputCase{"DriveRoot", "D:\\", true},
        OutputCase{"Chinese", "D:\\项目\\2023", true},
        OutputCase{"Unc", "\\\\server\\share\\项目", true},
        OutputCase{"LongPathPrefix", "\\\\?\\D:\\Projects", true}, OutputCase{"Empty", "", false},
        OutputCase{"Relative", "Projects", false}, OutputCase{"DriveRelative", "D:Projects", false},
        OutputCase{"RootRelative", "\\Projects", false},
        OutputCase{"ForwardSlashes", "D:/Projects", false},
        OutputCase{"Star", "D:\\Pro*jects", false}, OutputCase{"SecondColon", "D:\\a:b", false},
        OutputCase{"ControlCharacter", "D:\\a\tb", false}));

// With the Posix style a path must start at the root, written as a slash or a backslash. Later
// backslashes are accepted while a reserved character is still refused; the one-argument calls
// above refuse forward slashes.
TEST(OutputDirectoryProblem, PosixHostPathsStartAtTheRoot) {
  EXPECT_EQ(OutputDirectoryProblem("/tmp/a\\Projects", PathStyle::Posix), "");
  EXPECT_EQ(OutputDirectoryProblem("\\tmp\\Projects", PathStyle::Posix), "");
  EXPECT_NE(OutputDirectoryProblem("tmp/Projects", PathStyle::Posix), "");
  EXPECT_NE(OutputDirectoryProblem("/tmp/a*b", PathStyle::Posix), "");
}

}  // namespace
}  // namespace tarnwick
