// The three buttons of the settings panel that act on the settings file as
// a whole: export a copy, import a file in its place, or delete it; import
// and reset then start the program anew so that its start loads the file.
#pragma once

#include "host/host_services.h"
#include "ui/control_model.h"
#include "ui/window_commands.h"

namespace tarnwick {

// Short notes for the few failures that would otherwise pass for success.
inline constexpr char kExportFailedMessage[] = "导出配置失败。";
inline constexpr char kImportFailedMessage[] = "导入配置失败。";
inline constexpr char kRestartFailedMessage[] = "无法重新启动程序，请手动重新启动。";

// Stores the window's settings, asks for a folder and copies the settings
// file into it as "Tarnwick配置文件.ini", replacing an earlier export. A
// cancelled folder dialog exports nothing.
void ExportSettings(ControlModel& window, HostServices& host);

// Opens the import dialog; a chosen file replaces the settings file and the
// program restarts. A cancelled dialog, or a copy that fails, leaves the
// settings file as it was and the program running.
void ImportSettings(ControlModel& window, HostServices& host);

// Deletes the settings file and restarts the program.
void ResetSettings(ControlModel& window, HostServices& host);

// Makes the three settings buttons of the window run the commands above.
void BindSettingsCommands(MainWindowCommands& commands, ControlModel& window, HostServices& host);

}  // namespace tarnwick
