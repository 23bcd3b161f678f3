// The right-click entry on the system's registry: the registry layer on a
// key of the test's own, then the built programs as the user meets them:
// `tarnwick.exe shell-verb add|status|remove` writes, tells and deletes the
// four verbs, and the command read back from the registry, with %V
// replaced by a folder as the shell does it and started through the
// command interpreter, opens the window with that folder as its output
// folder. The window is read from outside, as an accessibility tool does.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/code_page.h"
#include "host/win32/win32_host.h"
#include "host/win32/win32_user_classes_registry.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_probe.h"
#include "ui/main_window_description.h"
#include "settings/shell_verb.h"

namespace tarnwick {
namespace {

using testing::Eventually;
using testing::TempDir;

constexpr wchar_t kTestRoot[] = L"Software\\TarnwickTests";

TEST(Win32UserClassesRegistry, WritesReadsAndDeletesBelowItsRoot) {
  RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
  Win32UserClassesRegistry registry(std::wstring(kTestRoot) + L"\\Classes");
  EXPECT_TRUE(registry.Available());
  EXPECT_FALSE(registry.ReadText("Directory\\shell\\动词", "").has_value());

  ASSERT_TRUE(registry.WriteText("Directory\\shell\\动词", "", "在此创建项目"));
  ASSERT_TRUE(
      registry.WriteText("Directory\\shell\\动词\\command", "", "\"C:\\T 设计\\a.exe\" \"%V\""));
  ASSERT_TRUE(registry.WriteText("Directory\\shell\\Other", "Icon", "x.exe,0"));
  EXPECT_EQ(registry.ReadText("directory\\SHELL\\动词", ""), "在此创建项目") << "case ignored";
  EXPECT_EQ(registry.ReadText("Directory\\shell\\动词\\command", ""),
            "\"C:\\T 设计\\a.exe\" \"%V\"");
  EXPECT_EQ(registry.ReadText("Directory\\shell\\Other", "Icon"), "x.exe,0");
  EXPECT_FALSE(registry.ReadText("Directory\\shell\\Other", "").has_value()) << "no default set";

  ASSERT_TRUE(registry.DeleteKeyTree("Directory\\shell\\动词"));
  EXPECT_FALSE(registry.KeyExists("Directory\\shell\\动词"));
  EXPECT_FALSE(registry.KeyExists("Directory\\shell\\动词\\command"));
  EXPECT_TRUE(registry.KeyExists("Directory\\shell\\Other")) << "its neighbour stays";
  EXPECT_TRUE(registry.KeyExists("Directory\\shell")) << "the key above stays";
  EXPECT_TRUE(registry.DeleteKeyTree("Directory\\shell\\动词")) << "gone already is fine";
  EXPECT_FALSE(registry.DeleteKeyTree("")) << "never the whole root";
  EXPECT_TRUE(registry.KeyExists("Directory"));

  EXPECT_FALSE(registry.DeleteKeyIfEmpty("Directory\\shell")) << "it holds a key";
  EXPECT_FALSE(registry.DeleteKeyIfEmpty("Directory\\shell\\Other")) << "it holds a value";
  ASSERT_TRUE(registry.DeleteKeyTree("Directory\\shell\\Other"));
  EXPECT_TRUE(registry.DeleteKeyIfEmpty("Directory\\shell"));
  EXPECT_FALSE(registry.KeyExists("Directory\\shell"));
  RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
}

// A built program seen from Wine: <build>/<relative>.
HostText BuiltProgram(const char* relative) {
  std::string path = std::string(TARNWICK_BINARY_DIR) + "/" + relative;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

struct ProcessRun {
  DWORD exitCode = 1;
  Text out;  // what it printed, as UTF-8 bytes turned into code page 936
};

// Runs a command line to its end, its standard output into a file of its
// own: the handle a finished program inherited can still be open for a
// moment under Wine, and a file used again would then keep the output of
// the run before. Started without CREATE_NO_WINDOW: under Wine a console
// program started with it now and then writes nothing to the handles it
// was given.
ProcessRun RunToEnd(std::wstring commandLine, const TempDir& work) {
  static int runs = 0;
  const HostText outName = work.Join("out" + std::to_string(++runs) + ".txt");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(WideFromCp936(outName).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ProcessRun run;
  if (out == INVALID_HANDLE_VALUE) {
    run.out = "no output file";
    return run;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &process)) {
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  } else {
    CloseHandle(out);
    run.out = "not started: " + std::to_string(GetLastError());
    return run;
  }
  CloseHandle(out);
  Win32Host host;
  run.out = Cp936FromUtf8(host.ReadFileBytes(outName).value_or(""));
  return run;
}

// What the window shows once it is there: the output folder, the name
// line, the control with the focus and the check box.
struct WindowSeen {
  bool shown = false;
  Text outputFolder;
  Text nameLine;
  Text focus;
  bool entryTicked = false;
};

// `lineHolds`: a text to wait for on the name line, which follows the file
// system's answer.
WindowSeen SeeWindowAndEndIt(const Text& lineHolds = {}) {
  WindowSeen seen;
  HWND window = nullptr;
  if (!Eventually(
          [&] {
            const std::vector<HWND> shown = testing::OtherProgramsWindows();
            window = shown.empty() ? nullptr : shown.front();
            return window != nullptr;
          },
          30)) {
    return seen;
  }
  seen.shown = true;
  // Shown comes right before the focus is set: give the program a moment.
  Eventually([&] { return Text(testing::FocusedControlOf(window)) != "none"; }, 5);
  using namespace control_names;
  if (!lineHolds.empty()) {
    Eventually(
        [&] {
          return FindInText(testing::WindowTextOf(testing::ControlOf(window, kNameLine)),
                            lineHolds) != Text::npos;
        },
        10);
  }
  seen.outputFolder = testing::WindowTextOf(testing::ControlOf(window, kOutputDirectoryBox));
  seen.nameLine = testing::WindowTextOf(testing::ControlOf(window, kNameLine));
  seen.focus = testing::FocusedControlOf(window);
  seen.entryTicked = SendMessageW(testing::ControlOf(window, kShellVerbCheckBox), BM_GETCHECK, 0,
                                  0) == BST_CHECKED;
  testing::EndProgramOf(window);
  return seen;
}

// The entry's registry keys are the user's: every test leaves none.
class ShellVerbOnWindowsTest : public ::testing::Test {
 protected:
  ShellVerbOnWindowsTest() {
    RemoveShellVerb(registry_);
    // The promotion fetch fails at once instead of trying the maker's server.
    SetEnvironmentVariableW(L"TARNWICK_PROMOTION_SERVER", L"http://127.0.0.1:9");
  }
  ~ShellVerbOnWindowsTest() override {
    RemoveShellVerb(registry_);
    SetEnvironmentVariableW(L"TARNWICK_PROMOTION_SERVER", nullptr);
  }
  ProcessRun Tool(const wchar_t* arguments) {
    return RunToEnd(L"\"" + WideFromCp936(tool_) + L"\" " + arguments, work_);
  }

  TempDir work_;
  Win32UserClassesRegistry registry_;
  const HostText program_ = BuiltProgram("app/Tarnwick.exe");
  const HostText tool_ = BuiltProgram("app/cli/tarnwick.exe");
};

TEST_F(ShellVerbOnWindowsTest, ToolAddsTellsAndRemovesTheFourVerbs) {
  const ProcessRun added = Tool(L"shell-verb add");
  ASSERT_EQ(added.exitCode, 0u) << added.out;
  for (const char* place : {"Directory\\shell", "Directory\\Background\\shell",
                            "LibraryFolder\\background\\shell", "DesktopBackground\\Shell"}) {
    const Text key = Text(place) + "\\Tarnwick.CreateProject";
    EXPECT_EQ(registry_.ReadText(key, ""), "在此创建项目") << place;
    EXPECT_EQ(registry_.ReadText(key, "Icon"), program_ + ",0") << place;
    EXPECT_EQ(registry_.ReadText(key + "\\command", ""), "\"" + program_ + "\" --out \"%V\"")
        << place;
  }

  const ProcessRun registered = Tool(L"shell-verb status");
  EXPECT_EQ(registered.exitCode, 0u);
  EXPECT_NE(FindInText(registered.out, ": registered"), Text::npos) << registered.out;

  const ProcessRun removed = Tool(L"shell-verb remove");
  EXPECT_EQ(removed.exitCode, 0u) << removed.out;
  for (const char* place : kShellVerbPlaces) {
    EXPECT_FALSE(registry_.KeyExists(ShellVerbKey(place))) << place;
  }
  const ProcessRun gone = Tool(L"shell-verb status");
  EXPECT_EQ(gone.exitCode, 1u) << gone.out;
  EXPECT_NE(FindInText(gone.out, ": not registered"), Text::npos) << gone.out;
}

struct FolderForm {
  const char* what;
  // The path the shell puts in for %V, given the test's folder; it makes
  // what has to be there.
  HostText (*make)(const TempDir& work);
  // What the output-folder box shows, given that path; empty: the box is
  // left as the settings had it and the name line tells why.
  HostText (*expected)(const HostText& path);
  const char* told = "";
};

HostText Same(const HostText& path) { return path; }
HostText WithoutLastBackslash(const HostText& path) { return path.substr(0, path.size() - 1); }
HostText NotTaken(const HostText&) { return {}; }

HostText MadeFolder(const HostText& path) {
  Win32Host host;
  std::size_t at = path.find('\\', 3);
  while (at != HostText::npos) {
    host.MakeDirectory(path.substr(0, at));
    at = path.find('\\', at + 1);
  }
  host.MakeDirectory(path);
  return path;
}

class StartedFromTheEntryTest : public ShellVerbOnWindowsTest,
                                public ::testing::WithParamInterface<FolderForm> {};

TEST_P(StartedFromTheEntryTest, OpensTheWindowOnThatFolder) {
  const FolderForm& form = GetParam();
  ASSERT_EQ(Tool(L"shell-verb add").exitCode, 0u);
  const HostText folder = form.make(work_);
  const std::optional<Text> command =
      registry_.ReadText(ShellVerbKey(kShellVerbPlaces[0]) + "\\command", "");
  ASSERT_TRUE(command.has_value());
  // As the shell does: %V becomes the folder, and the whole line is started.
  const Text line = ReplaceAll(*command, "%V", folder);
  std::wstring shell = L"cmd.exe /s /c \"" + WideFromCp936(line) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, shell.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &process));
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);

  const WindowSeen seen = SeeWindowAndEndIt(form.expected(folder).empty() ? form.told : Text());
  ASSERT_TRUE(seen.shown) << form.what << ": no window from " << line;
  EXPECT_TRUE(seen.entryTicked) << form.what;
  const HostText expected = form.expected(folder);
  if (!expected.empty()) {
    EXPECT_EQ(seen.outputFolder, expected) << form.what;
    EXPECT_EQ(seen.focus, control_names::kProjectNameBox) << form.what;
  } else {
    EXPECT_NE(seen.outputFolder, folder) << form.what;
    EXPECT_NE(FindInText(seen.nameLine, form.told), Text::npos)
        << form.what << ": " << seen.nameLine;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PathForms, StartedFromTheEntryTest,
    ::testing::Values(
        // Wine's Z: is the Linux root: a drive root that is always there.
        FolderForm{"drive root", [](const TempDir&) { return HostText("Z:\\"); }, Same},
        FolderForm{"Chinese, spaces and & % ^ '",
                   [](const TempDir& work) {
                     return MadeFolder(work.Join("设计部 R&D\\50% a^b O'Neil 项目"));
                   },
                   Same},
        FolderForm{"trailing backslash",
                   [](const TempDir& work) { return MadeFolder(work.Join("北京 项目")) + "\\"; },
                   WithoutLastBackslash},
        FolderForm{"longer than 260 characters",
                   [](const TempDir& work) {
                     HostText path = work.Join("很长的路径");
                     while (path.size() <= 300) path += "\\一个很长的文件夹名称 with spaces";
                     return MadeFolder(path);
                   },
                   Same},
        FolderForm{"a file, not a folder",
                   [](const TempDir& work) {
                     Win32Host host;
                     host.WriteFileBytes(work.Join("报价 单.xlsx"), "x");
                     return work.Join("报价 单.xlsx");
                   },
                   NotTaken, "是文件，不是文件夹"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(ShellVerbOnWindowsTest, StartRepairsTheEntryOfAMovedProgram) {
  ASSERT_TRUE(AddShellVerb(registry_, work_.Join("旧位置\\Tarnwick.exe")));
  ASSERT_TRUE(testing::StartProgram(WideFromCp936(program_), L""));

  const WindowSeen seen = SeeWindowAndEndIt();
  ASSERT_TRUE(seen.shown);
  EXPECT_TRUE(seen.entryTicked);
  const ShellVerbState state = ReadShellVerb(registry_);
  for (const std::optional<Text>& command : state.commands) {
    EXPECT_EQ(command, ShellVerbCommand(program_));
  }
}

}  // namespace
}  // namespace tarnwick
