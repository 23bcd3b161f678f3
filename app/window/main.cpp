// Tarnwick.exe: the main window on the one GUI thread until it is gone.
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
  Win32Host host;
  // Relative paths mean the program's directory from here on.
  SetCurrentDirectoryW(WideFromCp936(host.ProgramDirectory()).c_str());
  // The folder browser and the shell links need OLE on this thread.
  const HRESULT ole = OleInitialize(nullptr);
  int exitCode = 0;
  {
    MainWindowProgram program(host, {.quitWhenDestroyed = true});
    host.SetDialogOwner(program.Window().Handle());
    BindSettingsCommands(program.Commands(), program.Window(), host);
    BindPromotionPanel(program.Commands(), program.Window(), host,
                       PromotionServerAddress(std::getenv("TARNWICK_PROMOTION_SERVER")));
    program.Start(showCommand);
    exitCode = RunMessageLoop(program.Window());
    host.SetDialogOwner(nullptr);
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return exitCode;
}
