// Tarnwick.exe: the main window on its GUI thread until it is gone; the
// promotion fetches run on worker threads. A worker still fetching when the
// window has gone ends with the process.
#include <windows.h>
#include <ole2.h>

#include <cstdlib>
#include <string>

#include "host/code_page.h"
#include "host/win32/win32_host.h"
#include "host/win32/win32_user_classes_registry.h"
#include "ui/promotion_panel.h"
#include "ui/settings_file_buttons.h"
#include "ui/shell_verb_check_box.h"
#include "ui/start_arguments.h"
#include "ui/win32/main_window_program.h"

namespace tarnwick {
namespace {

std::wstring WideOf(const std::u16string& text) { return {text.begin(), text.end()}; }

// A relative folder is taken from the current directory the program was
// started in; this runs before the program moves to its own directory.
std::wstring FullPathOf(const std::wstring& path) {
  const bool absolute = (path.size() >= 2 && path[1] == L':') || path.starts_with(L"\\\\");
  if (path.empty() || absolute) return path;
  std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return full;
}

// The folder the program was started with, read from the raw command line
// (see ui/start_arguments.h for why not from the C runtime's arguments).
StartFolderRequest StartFolderFromCommandLine() {
  const std::wstring_view line = GetCommandLineW();
  const StartArguments arguments = ParseStartArguments(std::u16string(line.begin(), line.end()));
  StartFolderRequest request;
  if (arguments.notUnderstood) {
    request.notUnderstood = Cp936FromWide(WideOf(*arguments.notUnderstood));
  }
  if (arguments.outputFolder) {
    bool lossless = true;
    request.folder = Cp936FromWide(FullPathOf(WideOf(*arguments.outputFolder)), &lossless);
    request.folderRepresentable = lossless;
  }
  return request;
}

}  // namespace
}  // namespace tarnwick

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  using namespace tarnwick;
  const StartFolderRequest startFolder = StartFolderFromCommandLine();
  Win32Host host(Win32HostFoldersFromEnvironment());
  Win32UserClassesRegistry registry;
  // Relative paths mean the program's directory from here on.
  SetCurrentDirectoryW(WideFromCp936(host.ProgramDirectory()).c_str());
  // The folder browser and the shell links need OLE on this thread.
  const HRESULT ole = OleInitialize(nullptr);
  int exitCode = 0;
  {
    MainWindowProgram program(host, {.quitWhenDestroyed = true});
    host.SetDialogOwner(program.Window().Handle());
    BindSettingsCommands(program.Commands(), program.Window(), host);
    BindShellVerbCheckBox(program.Commands(), program.Window(), registry, host, host);
    PromotionPanel promotion(program.Window(), host, host, program.Background(),
                             PromotionServerAddress(std::getenv("TARNWICK_PROMOTION_SERVER")));
    BindPromotionPanel(program.Commands(), promotion);
    program.Start(showCommand, startFolder);
    exitCode = RunMessageLoop(program.Window());
    host.SetDialogOwner(nullptr);
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return exitCode;
}
