#include "ui/win32/main_window_program.h"

namespace tarnwick {

MainWindowProgram::MainWindowProgram(HostServices& host, Win32WindowOptions options)
    : window_(MainWindowDescription(), options),
      commands_(window_, host),
      background_(window_.WorkFinishedNotifier()) {
  commands_.Listen();
  window_.SetWorkFinishedHandler([this] { background_.DeliverFinished(); });
}

void MainWindowProgram::Start(int showCommand) {
  window_.RaiseCreated();
  window_.Show(showCommand);
}

}  // namespace tarnwick
