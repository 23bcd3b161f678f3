// The built console tool tarnwick.exe run as a user runs it, in temporary
// folders, with Documents and the desktop moved there through
// TARNWICK_DOCUMENTS and TARNWICK_DESKTOP. Its output goes to files, so it
// arrives as UTF-8.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "core/naming/name_check.h"
#include "core/numbers/project_register.h"
#include "creation/creation_run.h"
#include "host/code_page.h"
#include "host/win32/win32_host.h"
#include "tests/support/folder_tree.h"
#include "tests/support/temp_dir.h"
#include "ui/creation_press.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using testing::ReadTestFile;
using testing::TempDir;
using testing::TreeOf;

struct ToolRun {
  DWORD status = 0xFFFFFFFF;
  std::string out;  // UTF-8
  std::string err;
};

// tarnwick.exe sits in the build's app/cli folder; the tests folder is beside app.
std::wstring ToolPath() {
  wchar_t self[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  return (fs::path(self).parent_path().parent_path() / L"app" / L"cli" / L"tarnwick.exe").wstring();
}

// One argument as the C runtime splits a command line.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

HANDLE InheritableFile(const HostText& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(WideFromCp936(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

class CliTest : public ::testing::Test {
 protected:
  // Runs the tool; arguments are code page 936 texts. Its output goes to a
  // file, or to `console`, a screen buffer of this process's console.
  ToolRun Run(const std::vector<Text>& arguments, HANDLE console = nullptr) {
    std::wstring commandLine = Quoted(ToolPath());
    for (const Text& argument : arguments) commandLine += L" " + Quoted(WideFromCp936(argument));
    SetEnvironmentVariableW(L"TARNWICK_DOCUMENTS", WideFromCp936(documents_.path()).c_str());
    SetEnvironmentVariableW(L"TARNWICK_DESKTOP", WideFromCp936(desktop_.path()).c_str());

    ToolRun run;
    const HANDLE out = console ? nullptr : InheritableFile(streams_.Join("out"));
    const HANDLE err = InheritableFile(streams_.Join("err"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = console ? console : out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // A console's handles only work in a process attached to that console.
    const BOOL started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       console ? 0 : CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    if (out) CloseHandle(out);
    CloseHandle(err);
    SetEnvironmentVariableW(L"TARNWICK_DOCUMENTS", nullptr);
    SetEnvironmentVariableW(L"TARNWICK_DESKTOP", nullptr);
    EXPECT_TRUE(started) << "error " << GetLastError();
    if (!started) return run;
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!console) run.out = ReadTestFile(streams_.Join("out"));
    run.err = ReadTestFile(streams_.Join("err"));
    return run;
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  TempDir streams_;
};

TEST_F(CliTest, CreateWithTheBuiltInTemplateAndAShortcut) {
  const HostText out = work_.Join("out");
  const ToolRun run = Run({"create", "--city", "北京", "--project", "某项目", "--date",
                           "2023-04-01", "--out", out, "--shortcut"});
  EXPECT_EQ(run.status, 0u) << run.err;
  const HostText folder = out + "\\2304BJ北京某项目";
  EXPECT_EQ(run.out, Utf8FromCp936(folder) + "\n");
  EXPECT_EQ(run.err, "");
  std::set<Text> expected = testing::TemplateTree("2304BJ北京某项目/");
  expected.insert("2304BJ北京某项目/");
  EXPECT_EQ(TreeOf(testing::FsPath(out)), expected);
  EXPECT_EQ(TreeOf(documents_.fsPath()), std::set<Text>{kDefaultArchiveName});
  EXPECT_EQ(ShortcutTargetOf(desktop_.Join("2304BJ北京某项目.lnk")), folder);
}

TEST_F(CliTest, PreviewPrintsNameAndPathAndChangesNothing) {
  const HostText out = work_.Join("out");
  const ToolRun run = Run({"preview", "--city", "上海", "--project", "二期", "--date", "2024-01-02",
                           "--separator", " ", "--out", out});
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_EQ(run.out, Utf8FromCp936("2401 SH 上海 二期\n" + out + "\\2401 SH 上海 二期\n"));
  EXPECT_TRUE(TreeOf(work_.fsPath()).empty());
  EXPECT_TRUE(TreeOf(documents_.fsPath()).empty());
}

// A folder as the template: --tree lists it after fields and writes
// nothing; create copies it.
TEST_F(CliTest, FolderAsTheTemplate) {
  const HostText folder = work_.Join("模板");
  fs::create_directories(testing::FsPath(folder + "\\{城市首字母}资料\\空"));
  testing::WriteTestFile(folder + "\\{项目名称}-进度表.xlsx", "表");
  const HostText out = work_.Join("out");
  const std::vector<Text> options = {"--city",     "北京",  "--project", "二期",       "--date",
                                     "2023-04-01", "--out", out,         "--template", folder};
  std::vector<Text> preview = {"preview", "--tree"};
  preview.insert(preview.end(), options.begin(), options.end());
  const ToolRun listed = Run(preview);
  EXPECT_EQ(listed.status, 0u) << listed.err;
  EXPECT_EQ(listed.out, Utf8FromCp936("2304BJ北京二期\n" + out +
                                      "\\2304BJ北京二期\n  BJ资料\\\n  BJ资料\\空\\\n"
                                      "  二期-进度表.xlsx\n"));
  EXPECT_FALSE(fs::exists(testing::FsPath(out)));

  std::vector<Text> create = {"create"};
  create.insert(create.end(), options.begin(), options.end());
  const ToolRun created = Run(create);
  EXPECT_EQ(created.status, 0u) << created.err;
  EXPECT_EQ(TreeOf(testing::FsPath(out + "\\2304BJ北京二期")),
            (std::set<Text>{"BJ资料/", "BJ资料/空/", "二期-进度表.xlsx"}));
  EXPECT_EQ(ReadTestFile(out + "\\2304BJ北京二期\\二期-进度表.xlsx"), "表");
}

TEST_F(CliTest, EmptyNameIsRefusedWithOneLine) {
  const ToolRun run =
      Run({"create", "--out", work_.Join("out"), "--slots", "8,8,8,8,8,8", "--save"});
  EXPECT_EQ(run.status, 1u);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, Utf8FromCp936(Text("tarnwick: ") + kEmptyFolderNameMessage + "\n"));
  EXPECT_TRUE(TreeOf(work_.fsPath()).empty());
  EXPECT_TRUE(TreeOf(documents_.fsPath()).empty());
}

// The default slots hold the project name: without one, nothing is made.
TEST_F(CliTest, EmptyProjectNameIsRefused) {
  for (const Text last : {"--tree", "--shortcut"}) {
    const Text command = last == "--tree" ? "preview" : "create";
    const ToolRun run =
        Run({command, "--city", "北京", "--project", "", "--out", work_.Join("out"), last});
    EXPECT_EQ(run.status, 1u) << command;
    EXPECT_EQ(run.err, Utf8FromCp936(Text("tarnwick: ") + kMissingProjectNameMessage + "\n"));
  }
  EXPECT_TRUE(TreeOf(work_.fsPath()).empty());
  EXPECT_TRUE(TreeOf(desktop_.fsPath()).empty());
}

TEST_F(CliTest, UnknownOptionIsAUsageError) {
  const ToolRun run = Run({"create", "--bogus"});
  EXPECT_EQ(run.status, 2u);
  EXPECT_NE(run.err.find("unknown option --bogus"), std::string::npos) << run.err;
}

TEST_F(CliTest, JsonBatchInCodePage936) {
  const HostText out = work_.Join("out");
  const HostText file = work_.Join("项目表.csv");
  testing::WriteTestFile(file, "date,city,project,out\r\n2023-04-01,北京,一期," + out + "\r\n");
  const ToolRun run = Run({"preview", "--batch", file, "--json"});
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_NE(run.out.find(Utf8FromCp936("\"row\":2,\"name\":\"2304BJ北京一期\"")), std::string::npos)
      << run.out;
}

// In a console the tool writes characters, not bytes, so Chinese shows
// right whatever the console's code page: here one without Chinese.
TEST_F(CliTest, PrintsChineseIntoAConsoleOfAnyCodePage) {
  // A console of our own, as a user's cmd window: the one Wine starts the
  // tests with keeps no code page.
  FreeConsole();
  ASSERT_TRUE(AllocConsole()) << "error " << GetLastError();
  ASSERT_TRUE(SetConsoleOutputCP(437)) << "error " << GetLastError();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
  ASSERT_NE(screen, INVALID_HANDLE_VALUE) << "error " << GetLastError();

  const ToolRun run = Run({"preview", "--city", "北京", "--project", "某项目", "--date",
                           "2023-04-01", "--out", "C:\\工程"},
                          screen);
  EXPECT_EQ(run.status, 0u) << run.err;
  const std::wstring expected = WideFromCp936("2304BJ北京某项目");
  std::wstring shown(80, L'\0');
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, shown.data(), static_cast<DWORD>(shown.size()),
                                          COORD{0, 0}, &read));
  shown.resize(read);
  EXPECT_EQ(shown.substr(0, expected.size()), expected);

  CloseHandle(screen);
  FreeConsole();
}

// Two tarnwick.exe creating fifty numbered projects each into one folder at
// the same time: 001 to 100, every number to one project, each with its row.
TEST_F(CliTest, TwoToolsCreatingAtOnceTakeEveryNumberOnce) {
  constexpr int kEach = 50;
  SetEnvironmentVariableW(L"TARNWICK_DOCUMENTS", WideFromCp936(documents_.path()).c_str());
  SetEnvironmentVariableW(L"TARNWICK_DESKTOP", WideFromCp936(desktop_.path()).c_str());
  const HostText out = work_.Join("项目");
  // Each tool creates its fifty projects from a table of its own, claiming
  // one number per row while the other does the same; false when it failed.
  const auto creator = [&](const Text& who, bool& ok) {
    Text table = "date,out,project\r\n";
    for (int i = 1; i <= kEach; ++i) {
      table += "2026-04-01," + out + "," + who + NumberToText(i) + "\r\n";
    }
    const HostText tablePath = work_.Join(who + ".csv");
    testing::WriteTestFile(tablePath, table);
    std::wstring commandLine = Quoted(ToolPath());
    for (const Text& argument : {Text("create"), Text("--batch"), tablePath, Text("--slots"),
                                 Text("9,5,8,8,8,8"), Text("--separator"), Text(" ")}) {
      commandLine += L" " + Quoted(WideFromCp936(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ok = false;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      return;
    }
    WaitForSingleObject(process.hProcess, 120000);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ok = status == 0;
  };
  bool firstOk = false;
  bool secondOk = false;
  std::thread first([&] { creator("甲", firstOk); });
  std::thread second([&] { creator("乙", secondOk); });
  first.join();
  second.join();
  SetEnvironmentVariableW(L"TARNWICK_DOCUMENTS", nullptr);
  SetEnvironmentVariableW(L"TARNWICK_DESKTOP", nullptr);
  EXPECT_TRUE(firstOk && secondOk) << "a creation failed";

  const RegisterTable table = ReadRegister(ReadTestFile(out + "\\" + kRegisterFileName));
  ASSERT_EQ(table.rows.size(), 2u * kEach);
  std::set<Text> numbers;
  for (const std::vector<Text>& row : table.rows) {
    EXPECT_TRUE(numbers.insert(table.Cell(row, kNumberColumn)).second) << row[0];
    EXPECT_TRUE(fs::is_directory(testing::FsPath(out + "\\" + table.Cell(row, kFolderNameColumn))));
  }
  std::set<Text> expected;
  for (int n = 1; n <= 2 * kEach; ++n) {
    expected.insert("2026-" + Text(n < 10 ? "00" : n < 100 ? "0" : "") + NumberToText(n));
  }
  EXPECT_EQ(numbers, expected);
}

// The console tool's manifest asks for long paths and UTF-8 as its ANSI
// code page.
TEST(CliProgramFileTest, ManifestAsksForLongPathsAndUtf8) {
  const HMODULE tool = LoadLibraryExW(ToolPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(tool, nullptr);
  const HRSRC found = FindResourceW(tool, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr);
  const HGLOBAL loaded = LoadResource(tool, found);
  const std::string manifest(static_cast<const char*>(LockResource(loaded)),
                             SizeofResource(tool, found));
  EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                          "WindowsSettings\">true</longPathAware>"),
            std::string::npos);
  EXPECT_NE(manifest.find("<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/"
                          "WindowsSettings\">UTF-8</activeCodePage>"),
            std::string::npos);
  FreeLibrary(tool);
}

}  // namespace
}  // namespace tarnwick
