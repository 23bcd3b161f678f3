/*
 * Builds the main window, binds its commands and background work to it, and starts it. The
 * constructor routes the window's work-finished message to the background work's delivery, and
 * Start raises the created event before the start folder is applied and the window shown.
 */
#include "ui/win32/main_window_program.h"

namespace tarnwick {

MainWindowProgram::MainWindowProgram(HostServices& host, Win32WindowOptions options)
    : host_(host),
      window_(MainWindowDescription(), options),
      commands_(window_, host),
      background_(window_.WorkFinishedNotifier()) {
  commands_.Listen();
  // Runs on the window's thread when a worker's notifier message arrives.
  window_.SetWorkFinishedHandler([this] { background_.DeliverFinished(); });
  commands_.AskFileSystemThrough(background_);
}

void MainWindowProgram::Start(int showCommand, const StartFolderRequest& startFolder) {
  window_.RaiseCreated();
  const std::optional<Text> focus = ApplyStartFolder(window_, host_, startFolder);
  // A start folder that was not taken is told on the name line.
  if (!focus && (startFolder.notUnderstood || startFolder.folder)) commands_.KeepNameLine();
  // An empty focus makes Show fall back to the first tab stop.
  window_.Show(showCommand, focus.value_or(Text()));
}

}  // namespace tarnwick
