// Tarnwick.exe: the main window on its GUI thread until it is gone; the
// promotion fetches run on worker threads. A worker still fetching when the
// window has gone ends with the process.
#include <windows.h>
#include <ole2.h>

#include <cstdlib>

#include "host/code_page.h"
#include "host/win32/win32_host.h"
#include "ui/promotion_panel.h"
#include "ui/settings_commands.h"
#include "ui/win32/main_window_program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  using namespace tarnwick;
  Win32Host host(Win32HostFoldersFromEnvironment());
  // Relative paths mean the program's directory from here on.
  SetCurrentDirectoryW(WideFromCp936(host.ProgramDirectory()).c_str());
  // The folder browser and the shell links need OLE on this thread.
  const HRESULT ole = OleInitialize(nullptr);
  int exitCode = 0;
  {
    MainWindowProgram program(host, {.quitWhenDestroyed = true});
    host.SetDialogOwner(program.Window().Handle());
    BindSettingsCommands(program.Commands(), program.Window(), host);
    PromotionPanel promotion(program.Window(), host, program.Background(),
                             PromotionServerAddress(std::getenv("TARNWICK_PROMOTION_SERVER")));
    BindPromotionPanel(program.Commands(), promotion);
    program.Start(showCommand);
    exitCode = RunMessageLoop(program.Window());
    host.SetDialogOwner(nullptr);
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return exitCode;
}
