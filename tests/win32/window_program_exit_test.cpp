// Tarnwick.exe itself, started as a user starts it, while its promotion
// server drips the picture one byte a second: closing the window ends the
// program within a moment. The fetch still running is abandoned, not
// waited for (on Windows a program that lingers keeps its file locked).
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "host/code_page.h"
#include "tests/support/http_test_server.h"
#include "tests/support/program_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_messages.h"

namespace tarnwick {
namespace {

using testing::Eventually;
using testing::HttpTestServer;
using testing::TempDir;

// The shown main window of a process, or none.
HWND MainWindowOf(DWORD processId) {
  struct Search {
    DWORD processId;
    HWND found;
  } search{processId, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t className[64] = {};
        if (owner == search->processId && IsWindowVisible(window) &&
            GetClassNameW(window, className, 64) > 0 && wcscmp(className, L"TarnwickWindow") == 0) {
          search->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(WindowProgramExitTest, ClosingWhileThePictureDripsEndsTheProgramAtOnce) {
  // The headers alone take about a minute and a half at a byte a second.
  HttpTestServer server(HttpTestServer::Mode::Drip,
                        HttpTestServer::Response(200, std::string(16, 'G')), 0, 1000);
  TempDir documents;
  TempDir desktop;
  const std::pair<const wchar_t*, std::string> environment[] = {
      {L"TARNWICK_PROMOTION_SERVER", server.Url("")},
      {L"TARNWICK_DOCUMENTS", documents.path()},
      {L"TARNWICK_DESKTOP", desktop.path()}};
  for (const auto& [name, value] : environment) {
    SetEnvironmentVariableW(name, WideFromCp936(value).c_str());
  }
  std::wstring line = L"\"" + testing::WindowProgramPath() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process);
  for (const auto& [name, value] : environment) SetEnvironmentVariableW(name, nullptr);
  ASSERT_TRUE(started) << "Tarnwick.exe is not built";
  CloseHandle(process.hThread);

  HWND window = nullptr;
  EXPECT_TRUE(
      Eventually([&] { return (window = MainWindowOf(process.dwProcessId)) != nullptr; }, 60))
      << "no window";
  EXPECT_TRUE(Eventually([&] { return !server.RequestLines().empty(); }, 30))
      << "the picture was not asked for";
  if (window != nullptr) {
    // The picture is still dripping in: the fetch has run for a moment only.
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Eventually([&] { return !IsWindow(window); }, 30)) << "the window stayed";
  }
  const bool ended = WaitForSingleObject(process.hProcess, 3000) == WAIT_OBJECT_0;
  EXPECT_TRUE(ended) << "the program ran on after its window had gone";
  if (!ended) TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, 10000);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (ended) {
    EXPECT_EQ(code, 0u);
  }
  EXPECT_NE(GetFileAttributesW(WideFromCp936(documents.Join("QKVA.ini")).c_str()),
            INVALID_FILE_ATTRIBUTES)
      << "the settings were stored at the close";
}

}  // namespace
}  // namespace tarnwick
