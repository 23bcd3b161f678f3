// The main window as the program runs it: realised on window handles from
// the main window's description, its events bound to the window commands,
// prepared and then shown.
#pragma once

#include "host/host_services.h"
#include "ui/background_work.h"
#include "ui/start_folder.h"
#include "ui/win32/win32_window.h"
#include "ui/window_commands.h"

namespace tarnwick {

class MainWindowProgram {
 public:
  explicit MainWindowProgram(HostServices& host, Win32WindowOptions options = {});

  // Raises the window's created event (which prepares the window: collapsed,
  // settings restored), applies the folder the program was started with,
  // and then shows it.
  void Start(int showCommand, const StartFolderRequest& startFolder = {});

  Win32Window& Window() { return window_; }
  MainWindowCommands& Commands() { return commands_; }
  // Work off the window's thread, its results delivered on it.
  BackgroundWork& Background() { return background_; }

 private:
  HostServices& host_;
  Win32Window window_;
  MainWindowCommands commands_;  // listens to window_, so it goes first
  BackgroundWork background_;    // delivers through window_, so it goes before it
};

}  // namespace tarnwick
