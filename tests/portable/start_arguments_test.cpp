// The start arguments of Tarnwick.exe, split from the raw command line as
// the shell hands it over when the right-click entry's command
// ("PROGRAM" --out "%V") is started with each kind of folder.
#include "ui/start_arguments.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Quoted as the shell writes it, since the path holds a space.
constexpr std::u16string_view kProgram = u"\"C:\\Program Files\\Tarnwick\\Tarnwick.exe\"";

// The command line the shell makes from the entry's command for a folder.
std::u16string EntryCommandFor(std::u16string_view folder) {
  // The folder goes between the quotes unchanged, with no doubling of a backslash before the
  // closing quote.
  return std::u16string(kProgram) + u" --out \"" + std::u16string(folder) + u"\"";
}

// Grows in steps until it passes 300 UTF-16 units, beyond the 260-character limit of classic
// Windows paths; each call builds the same text, so a case can compare two calls.
std::u16string LongFolder() {
  std::u16string folder = u"D:\\项目";
  while (folder.size() <= 300) folder += u"\\很长的文件夹名称 with spaces";
  return folder;
}

struct FolderCase {
  const char* what;
  std::u16string folder;    // as the shell puts it in place of %V
  std::u16string expected;  // what the output-folder box gets
};

class EntryCommandTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(EntryCommandTest, GivesTheFolder) {
  const FolderCase& c = GetParam();
  const StartArguments start = ParseStartArguments(EntryCommandFor(c.folder));
  ASSERT_TRUE(start.outputFolder.has_value()) << c.what;
  EXPECT_EQ(*start.outputFolder, c.expected) << c.what;
  // A folder from the entry's command is never also reported as not understood.
  EXPECT_FALSE(start.notUnderstood.has_value()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    EveryPathForm, EntryCommandTest,
    ::testing::Values(
        // The closing quote follows a backslash: the C runtime's splitting
        // would give D:" here.
        FolderCase{"drive root", u"D:\\", u"D:\\"},
        FolderCase{"drive root in lower case", u"d:\\", u"d:\\"},
        FolderCase{"folder on a drive", u"D:\\Projects", u"D:\\Projects"},
        FolderCase{"UNC path", u"\\\\server\\项目\\2026", u"\\\\server\\项目\\2026"},
        FolderCase{"UNC share root", u"\\\\server\\share\\", u"\\\\server\\share"},
        FolderCase{"mapped drive", u"Z:\\设计部\\2026", u"Z:\\设计部\\2026"},
        FolderCase{"Chinese names", u"D:\\项目\\北京某住宅", u"D:\\项目\\北京某住宅"},
        FolderCase{"spaces", u"D:\\My Projects\\A  B ", u"D:\\My Projects\\A  B "},
        FolderCase{"shell and batch characters", u"D:\\R&D\\50% off\\a^b\\O'Neil's (1)",
                   u"D:\\R&D\\50% off\\a^b\\O'Neil's (1)"},
        FolderCase{"percent signs around a name", u"D:\\%PATH%\\%V", u"D:\\%PATH%\\%V"},
        FolderCase{"trailing backslash", u"D:\\项目\\", u"D:\\项目"},
        FolderCase{"several trailing backslashes", u"D:\\项目\\\\\\", u"D:\\项目"},
        FolderCase{"extended-length path", u"\\\\?\\D:\\项目", u"\\\\?\\D:\\项目"},
        FolderCase{"extended-length drive root", u"\\\\?\\D:\\", u"\\\\?\\D:\\"},
        FolderCase{"longer than 260 characters", LongFolder(), LongFolder()},
        FolderCase{"longer than 260 characters, trailing backslash", LongFolder() + u"\\",
                   LongFolder()}));

// Both expectations are optional; nullopt means the parse must leave that member empty.
struct LineCase {
  const char* what;
  std::u16string commandLine;
  std::optional<std::u16string> folder;
  std::optional<std::u16string> notUnderstood;
};

class StartLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(StartLineTest, ReadsTheArguments) {
  const LineCase& c = GetParam();
  const StartArguments start = ParseStartArguments(c.commandLine);
  EXPECT_EQ(start.outputFolder, c.folder) << c.what;
  EXPECT_EQ(start.notUnderstood, c.notUnderstood) << c.what;
}

// Quotes switch quoting on and off anywhere in an argument, a doubled quote adds nothing, and an
// unclosed quote runs to the end. An empty quoted folder gives the empty string, not an absent
// folder. Once anything is not understood, no folder is given, even one already read; with two
// bare folders the first is named, while after --out's folder the extra one is named.
INSTANTIATE_TEST_SUITE_P(
    TypedAndStarted, StartLineTest,
    ::testing::Values(
        LineCase{"no arguments", u"\"C:\\T\\Tarnwick.exe\"", std::nullopt, std::nullopt},
        LineCase{"blanks after the program", u"\"C:\\T\\Tarnwick.exe\"  \t ", std::nullopt,
                 std::nullopt},
        LineCase{"unquoted program name", u"Tarnwick.exe --out \"D:\\\"", u"D:\\", std::nullopt},
        LineCase{"bare folder, quoted", u"\"C:\\T\\Tarnwick.exe\" \"D:\\\"", u"D:\\", std::nullopt},
        LineCase{"bare folder, unquoted", u"Tarnwick.exe D:\\Projects\\", u"D:\\Projects",
                 std::nullopt},
        LineCase{"value after an equals sign", u"Tarnwick.exe \"--out=D:\\A B\\\"", u"D:\\A B",
                 std::nullopt},
        LineCase{"tabs between the arguments", u"Tarnwick.exe\t--out\t\"D:\\\"", u"D:\\",
                 std::nullopt},
        LineCase{"quotes in the middle of a path", u"Tarnwick.exe --out D:\\\"A B\"\\C",
                 u"D:\\A B\\C", std::nullopt},
        LineCase{"doubled quotes give nothing", u"Tarnwick.exe --out \"D:\\A\"\"B\"", u"D:\\AB",
                 std::nullopt},
        LineCase{"an empty folder is a folder that is not there", u"Tarnwick.exe --out \"\"", u"",
                 std::nullopt},
        LineCase{"an unclosed quote runs to the end", u"Tarnwick.exe --out \"D:\\A B", u"D:\\A B",
                 std::nullopt},
        LineCase{"--out without a folder", u"Tarnwick.exe --out", std::nullopt, u"--out"},
        LineCase{"an unknown option", u"Tarnwick.exe --help", std::nullopt, u"--help"},
        LineCase{"two bare folders", u"Tarnwick.exe D:\\A D:\\B", std::nullopt, u"D:\\A"},
        LineCase{"more after --out's folder", u"Tarnwick.exe --out D:\\A D:\\B", std::nullopt,
                 u"D:\\B"}));

}  // namespace
}  // namespace tarnwick
