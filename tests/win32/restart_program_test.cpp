// A real restart: a child test process writes the restart script, starts
// it through the command interpreter and ends; the script waits, starts
// the "program" (a command script that leaves a mark) and deletes itself.
#include <windows.h>
#include <gtest/gtest.h>

#include "host/code_page.h"
#include "host/win32/win32_host.h"
#include "settings/settings_commands.h"
#include "tests/support/eventually.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_messages.h"

namespace tarnwick {
namespace {

using testing::Eventually;
using testing::TempDir;

constexpr wchar_t kFolderVariable[] = L"TARNWICK_RESTART_DIR";
constexpr char kProgramName[] = "启动 标记.cmd";

// The program as the child sees it: its file lies in the given folder.
class MovedProgramHost : public testing::ForwardingHost {
 public:
  MovedProgramHost(HostServices& inner, HostText directory)
      : ForwardingHost(inner), directory_(std::move(directory)) {}
  HostText ProgramDirectory() override { return directory_; }
  HostText ProgramFileName() override { return kProgramName; }

 private:
  HostText directory_;
};

TEST(RestartProgramTest, ScriptStartsTheProgramAndDeletesItself) {
  TempDir work;
  Win32Host host;
  const HostText folder = work.Join("程序 目录");
  ASSERT_TRUE(host.MakeDirectory(folder));
  ASSERT_TRUE(
      host.WriteFileBytes(folder + "\\" + kProgramName, "@echo restarted> started.txt\r\n"));

  const std::wstring self = WideFromCp936(host.ProgramDirectory() + "\\" + host.ProgramFileName());
  std::wstring line = L"\"" + self + L"\" --gtest_filter=RestartProgramChild.*";
  SetEnvironmentVariableW(kFolderVariable, WideFromCp936(folder).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &process));
  SetEnvironmentVariableW(kFolderVariable, nullptr);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  EXPECT_EQ(code, 0u) << "the child ended through TerminateSelf";

  const HostText mark = folder + "\\started.txt";
  const HostText script = folder + "\\Restart.bat";
  EXPECT_TRUE(Eventually([&] { return host.FileExists(mark); }, 30)) << "program not started";
  EXPECT_TRUE(Eventually([&] { return !host.FileExists(script); }, 30)) << "script left behind";
  EXPECT_FALSE(host.FileExists(folder + "\\after.txt"));
}

TEST(RestartProgramChild, Run) {
  wchar_t folder[MAX_PATH] = {};
  if (GetEnvironmentVariableW(kFolderVariable, folder, MAX_PATH) == 0) {
    GTEST_SKIP() << "runs only as the child of ScriptStartsTheProgramAndDeletesItself";
  }
  // The program runs in its own directory, where the script deletes itself.
  SetCurrentDirectoryW(folder);
  Win32Host real;
  MovedProgramHost host(real, Cp936FromWide(folder));
  static_cast<void>(RestartProgram(host, host, host, 1));
  host.WriteFileBytes(Cp936FromWide(folder) + "\\after.txt", "x");  // only when it failed
}

}  // namespace
}  // namespace tarnwick
