/*
 * Carries out the export, import and reset buttons by copying or deleting the settings file in
 * Documents; import and reset then restart the program, and BindSettingsCommands routes the
 * window's three commands to them.
 */
#include "ui/settings_commands.h"

#include "settings/control_states.h"
#include "settings/settings_commands.h"
#include "ui/main_window_description.h"

namespace tarnwick {
namespace {

// Returns only when the program could not restart; the window stays.
void RestartOrSay(ControlModel& window, HostServices& host) {
  // The restart's result is not looked at: whenever RestartProgram returns, the failure message
  // follows.
  static_cast<void>(RestartProgram(host));
  window.ShowMessage(kRestartFailedMessage, MessageKind::Error);
}

}  // namespace

void ExportSettings(ControlModel& window, HostServices& host) {
  // Storing first makes the exported copy hold the window's current states.
  StoreSettings(host, window);
  const Text folder = host.PickFolder(kExportFolderTitle);
  if (folder.empty()) return;
  if (!host.CopyFileTo(DocumentsSettingsPath(host), ExportTargetPathOf(folder))) {
    window.ShowMessage(kExportFailedMessage, MessageKind::Error);
  }
}

void ImportSettings(ControlModel& window, HostServices& host) {
  using control_names::kImportDialog;
  const ControlDescription* dialog = FindControl(MainWindowDescription(), kImportDialog);
  // When the description has no import dialog the filter is empty.
  const OpenFileDialogSetup setup{.title = "",
                                  .filter = dialog ? dialog->dialogFilter : "",
                                  .fileName = window.DialogFileName(kImportDialog)};
  const std::optional<HostText> chosen = host.PickOpenFile(setup);
  if (!chosen) return;
  window.SetDialogFileName(kImportDialog, *chosen);
  if (!host.CopyFileTo(*chosen, DocumentsSettingsPath(host))) {
    window.ShowMessage(kImportFailedMessage, MessageKind::Error);
    return;
  }
  RestartOrSay(window, host);
}

void ResetSettings(ControlModel& window, HostServices& host) {
  // The delete's result is not checked; the restart follows either way.
  host.DeleteFileAt(DocumentsSettingsPath(host));
  RestartOrSay(window, host);
}

void BindSettingsCommands(MainWindowCommands& commands, ControlModel& window, HostServices& host) {
  commands.SetHandler(Command::ExportSettings, [&] { ExportSettings(window, host); });
  commands.SetHandler(Command::ImportSettings, [&] { ImportSettings(window, host); });
  commands.SetHandler(Command::ResetSettings, [&] { ResetSettings(window, host); });
}

}  // namespace tarnwick
