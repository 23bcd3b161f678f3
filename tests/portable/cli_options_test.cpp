// The command line of the `tarnwick` tool: what is accepted, what each
// option sets, and the one-line message for what is not accepted.
#include "cli/cli_options.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Each option is given once. The test checks that its value reaches the matching CliOptions field.
// Values are taken both as the next argument and in the "--name=value" form, as "--project=某项目"
// shows. "--separator" followed by "" shows that an empty next argument still counts as the value.
TEST(CliOptionsTest, EveryOptionSetsItsField) {
  const CliParseResult parsed = ParseCliArguments({"create",        "--date",
                                                   "2023-04-01",    "--city",
                                                   "北京",          "--project=某项目",
                                                   "--out",         "D:\\Projects",
                                                   "--template",    "模板.zip",
                                                   "--client",      "甲方",
                                                   "--discipline",  "景观",
                                                   "--custom",      "a b",
                                                   "--separator",   "",
                                                   "--date-format", "5",
                                                   "--slots",       "0,2,1,5,8,7",
                                                   "--settings",    "x.ini",
                                                   "--shortcut",    "--open",
                                                   "--save"});
  // ASSERT rather than EXPECT, because options is empty on a refusal and the dereference below
  // would then fail. Streaming parsed.error prints the one-line reason.
  ASSERT_TRUE(parsed.options) << parsed.error;
  const CliOptions& o = *parsed.options;
  EXPECT_EQ(o.command, CliCommand::Create);
  // date is dereferenced below, so the test stops here if the date was not set.
  ASSERT_TRUE(o.date);
  EXPECT_EQ(o.date->year, 2023);
  EXPECT_EQ(o.date->month, 4);
  EXPECT_EQ(o.date->day, 1);
  EXPECT_EQ(o.city, "北京");
  EXPECT_EQ(o.projectName, "某项目");
  EXPECT_EQ(o.outputDirectory, "D:\\Projects");
  EXPECT_EQ(o.templatePath, "模板.zip");
  EXPECT_EQ(o.clientName, "甲方");
  EXPECT_EQ(o.disciplineName, "景观");
  EXPECT_EQ(o.customCharacters, "a b");
  // Comparing the optional with "" passes only when a value is present and empty. An absent
  // separator fails this check, so given-but-empty stays distinct from not given.
  EXPECT_EQ(o.separator, "") << "given, and empty";
  EXPECT_EQ(o.dateFormat, 5);
  // The six codes are kept in the order given, and no code is sorted or merged away.
  EXPECT_EQ(o.slots, (std::array<int, kSlotCount>{0, 2, 1, 5, 8, 7}));
  EXPECT_EQ(o.settingsPath, "x.ini");
  EXPECT_TRUE(o.shortcut);
  EXPECT_TRUE(o.openFileManager);
  EXPECT_TRUE(o.saveSettings);
}

// The number format and the number are stored as written. The braces in the format and the dash in
// the number come back unchanged.
TEST(CliOptionsTest, NumberFormatAndGivenNumber) {
  const CliParseResult parsed =
      ParseCliArguments({"preview", "--number-format", "B1-{年年}{序号3}", "--number=2019-007"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->numberFormat, "B1-{年年}{序号3}");
  EXPECT_EQ(parsed.options->number, "2019-007");
}

// 9 is the top of the range that the refusal message gives. Codes may repeat: 8 appears four times
// and is still accepted.
TEST(CliOptionsTest, SlotCodeNineIsTheProjectNumber) {
  const CliParseResult parsed = ParseCliArguments({"create", "--slots", "9,5,8,8,8,8"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->slots, (std::array<int, kSlotCount>{9, 5, 8, 8, 8, 8}));
  EXPECT_EQ(ElementKindAt((*parsed.options->slots)[0]), ElementKind::ProjectNumber);
}

// A bare command sets no override, so the stored settings apply. settingsPath is empty text, and
// the shortcut, open and save flags are off.
TEST(CliOptionsTest, DefaultsLeaveTheStoredSettingsAndSkipTheExtras) {
  const CliParseResult parsed = ParseCliArguments({"preview"});
  ASSERT_TRUE(parsed.options);
  const CliOptions& o = *parsed.options;
  EXPECT_EQ(o.command, CliCommand::Preview);
  // The date, city, separator, slots and client fields are tested for presence, not for their
  // value. Any one of them being set fails the check.
  EXPECT_FALSE(o.date || o.city || o.separator || o.dateFormat || o.slots || o.clientName);
  // settingsPath is compared as text, so its default is the empty string rather than an absent
  // value.
  EXPECT_EQ(o.settingsPath, "");
  EXPECT_FALSE(o.shortcut || o.openFileManager || o.saveSettings);
}

// With --batch, the options that no CSV column supplies are still accepted. These are the
// separator, slots, shortcut and settings path, next to --keep-going and --json.
TEST(CliOptionsTest, BatchTakesTheOptionsItsColumnsLeave) {
  const CliParseResult parsed =
      ParseCliArguments({"create", "--batch", "项目.csv", "--keep-going", "--json", "--separator",
                         "-", "--slots", "0,1,2,3,4,5", "--shortcut", "--settings", "x.ini"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->batchFile, "项目.csv");
  EXPECT_TRUE(parsed.options->keepGoing && parsed.options->json && parsed.options->shortcut);
}

// An option may come before the command. A repeated option overwrites the earlier value instead of
// being refused, so "北京" wins over "上海".
TEST(CliOptionsTest, LaterOptionWins) {
  const CliParseResult parsed = ParseCliArguments({"--city", "上海", "preview", "--city", "北京"});
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->city, "北京");
}

// An option that needs a value takes the next argument as that value even when it starts with
// dashes, so "--" becomes the separator instead of being read as an option.
TEST(CliOptionsTest, ValueMayLookLikeAnOption) {
  const CliParseResult parsed = ParseCliArguments({"preview", "--separator", "--"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->separator, "--");
}

// A help or version request replaces whatever command was given. It is honoured even after an
// option that would otherwise be refused, as "--bogus" before "--help" shows.
TEST(CliOptionsTest, HelpAndVersionWinOverEverythingElse) {
  EXPECT_EQ(ParseCliArguments({"create", "--bogus", "--help"}).options->command, CliCommand::Help);
  EXPECT_EQ(ParseCliArguments({"--version"}).options->command, CliCommand::Version);
  EXPECT_EQ(ParseCliArguments({"-h"}).options->command, CliCommand::Help);
}

// name labels the generated test case. error is the exact line the parser must return, matched
// character for character.
struct BadCase {
  const char* name;
  std::vector<Text> arguments;
  const char* error;
};

// gtest finds PrintTo through the argument's namespace and uses it to print a parameter. Printing
// only the name keeps failure output short.
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class CliOptionsErrorTest : public ::testing::TestWithParam<BadCase> {};

// Every refusal leaves options empty and puts the whole message in error. One exact comparison
// therefore covers both the wording and the echoed value.
TEST_P(CliOptionsErrorTest, RefusedWithOneLine) {
  const CliParseResult parsed = ParseCliArguments(GetParam().arguments);
  EXPECT_FALSE(parsed.options);
  EXPECT_EQ(parsed.error, GetParam().error);
}

// The echoed value follows a colon even when empty, as EmptySettings and EmptyBatch show. An
// unknown "--colour=red" is reported by name only. Conflicts are found whatever the argument
// order: PreviewShortcut puts the option before the command and BatchWithDate puts --date before
// --batch. Dates must be real calendar days, so 2023-02-29 is refused. The lambda makes each
// case's name its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliOptionsErrorTest,
    ::testing::Values(
        BadCase{"NoCommand", {}, "no command: use preview or create"},
        BadCase{"UnknownCommand", {"make"}, "unknown command make"},
        BadCase{"TwoCommands", {"create", "preview"}, "unexpected argument preview"},
        BadCase{"UnknownOption", {"create", "--bogus"}, "unknown option --bogus"},
        BadCase{"UnknownOptionWithValue", {"create", "--colour=red"}, "unknown option --colour"},
        BadCase{"MissingValue", {"create", "--out"}, "--out needs a value"},
        BadCase{"FlagWithValue", {"create", "--save=yes"}, "--save takes no value"},
        BadCase{"DateNotADay",
                {"create", "--date", "2023-02-29"},
                "--date expects a date YYYY-MM-DD: 2023-02-29"},
        BadCase{"DateWrongShape",
                {"create", "--date", "2023-4-1"},
                "--date expects a date YYYY-MM-DD: 2023-4-1"},
        BadCase{"DateMonth13",
                {"create", "--date=2023-13-01"},
                "--date expects a date YYYY-MM-DD: 2023-13-01"},
        BadCase{"DateFormatTooLarge",
                {"create", "--date-format", "6"},
                "--date-format expects a number from 0 to 5: 6"},
        BadCase{"DateFormatNegative",
                {"create", "--date-format", "-1"},
                "--date-format expects a number from 0 to 5: -1"},
        BadCase{"SlotOutOfRange",
                {"create", "--slots", "0,1,2,3,4,10"},
                "--slots expects six element positions from 0 to 9, separated by commas: "
                "0,1,2,3,4,10"},
        BadCase{"FiveSlots",
                {"create", "--slots", "0,1,2,3,4"},
                "--slots expects six element positions from 0 to 9, separated by commas: "
                "0,1,2,3,4"},
        BadCase{"SevenSlots",
                {"create", "--slots", "0,1,2,3,4,5,6"},
                "--slots expects six element positions from 0 to 9, separated by commas: "
                "0,1,2,3,4,5,6"},
        BadCase{"EmptySlot",
                {"create", "--slots", "0,,2,3,4,5"},
                "--slots expects six element positions from 0 to 9, separated by commas: "
                "0,,2,3,4,5"},
        BadCase{"EmptySettings", {"create", "--settings", ""}, "--settings expects a file name: "},
        BadCase{"NumberFormatWithoutSequence",
                {"create", "--number-format", "{年年}"},
                "--number-format expects a number format with one {序号N}, such as "
                "{年年年年}-{序号3}: {年年}"},
        BadCase{"NumberNoFolderName",
                {"create", "--number", "2019/007"},
                "--number expects a project number that can stand in a folder name: 2019/007"},
        BadCase{"NumberWithBatch",
                {"create", "--batch", "项目.csv", "--number", "2019-007"},
                "--number makes no sense with --batch: every row takes its own number"},
        BadCase{"PreviewSave",
                {"preview", "--save"},
                "--save makes no sense with preview, which changes nothing"},
        BadCase{"PreviewShortcut",
                {"--shortcut", "preview"},
                "--shortcut makes no sense with preview, which changes nothing"},
        BadCase{"PreviewOpen",
                {"preview", "--open"},
                "--open makes no sense with preview, which changes nothing"},
        BadCase{"BatchWithProject",
                {"create", "--batch", "a.csv", "--project", "x"},
                "--project makes no sense with --batch: the file's project column gives it"},
        BadCase{"BatchWithDate",
                {"preview", "--date=2023-04-01", "--batch", "a.csv"},
                "--date makes no sense with --batch: the file's date column gives it"},
        BadCase{"BatchWithSave",
                {"create", "--batch", "a.csv", "--save"},
                "--save makes no sense with --batch: no one row is the settings"},
        BadCase{"KeepGoingAlone",
                {"create", "--keep-going"},
                "--keep-going makes no sense without --batch"},
        BadCase{"EmptyBatch", {"create", "--batch="}, "--batch expects a file name: "},
        BadCase{"TreeWithCreate",
                {"create", "--tree"},
                "--tree makes no sense with create: use it with preview"}),
    [](const auto& info) { return std::string(info.param.name); });

// year 0 marks a text that ParseIsoDate must refuse. month and day are then not read.
struct DateCase {
  const char* text;
  int year, month, day;  // 0: refused
};

void PrintTo(const DateCase& c, std::ostream* out) { *out << c.text; }

class IsoDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(IsoDateTest, RealCalendarDatesOnly) {
  const DateCase& c = GetParam();
  const auto date = ParseIsoDate(c.text);
  // A refused case checks only that no date came back, then returns before any field is read.
  if (c.year == 0) {
    EXPECT_FALSE(date) << c.text;
    return;
  }
  ASSERT_TRUE(date) << c.text;
  EXPECT_EQ(date->year, c.year);
  EXPECT_EQ(date->month, c.month);
  EXPECT_EQ(date->day, c.day);
}

// 2024 and 2000 are leap years and 1900 is not, since it is divisible by 100 but not by 400. April
// has no 31st, and month 0 and day 0 are refused. The text must be exactly four digits, dash, two
// digits, dash, two digits. A sign, slashes or trailing characters are refused, and so is "0999".
INSTANTIATE_TEST_SUITE_P(
    Dates, IsoDateTest,
    ::testing::Values(DateCase{"2023-04-01", 2023, 4, 1}, DateCase{"2024-02-29", 2024, 2, 29},
                      DateCase{"2000-02-29", 2000, 2, 29}, DateCase{"1900-02-29", 0, 0, 0},
                      DateCase{"2023-04-31", 0, 0, 0}, DateCase{"2009-12-31", 2009, 12, 31},
                      DateCase{"0999-01-01", 0, 0, 0}, DateCase{"2023-00-10", 0, 0, 0},
                      DateCase{"2023-01-00", 0, 0, 0}, DateCase{"2023/04/01", 0, 0, 0},
                      DateCase{"+023-04-01", 0, 0, 0}, DateCase{"2023-04-01x", 0, 0, 0}));

}  // namespace
}  // namespace tarnwick
