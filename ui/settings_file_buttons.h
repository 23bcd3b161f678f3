// The three buttons of the settings panel that act on the settings file as
// a whole: export a copy, import a file in its place, or delete it; import
// and reset then start the program anew so that its start loads the file.
#pragma once

#include "host/host_services.h"
#include "settings/settings_commands.h"
#include "ui/control_model.h"
#include "ui/window_commands.h"

namespace tarnwick {

// The import dialog offers settings files first, then every file.
inline constexpr char kImportDialogFilter[] = "配置文件|*.ini|所有文件|*.*";

// Stores the window's settings, asks for a folder and writes a copy of the
// settings file into it as "Tarnwick配置文件.ini", replacing an earlier
// export, and tells the file's full path. A cancelled folder dialog exports
// nothing; a failed store exports nothing and says so, and so does a copy
// that cannot be written.
void ExportSettings(ControlModel& window, HostServices& host);

// Opens the import dialog; a chosen file that passes CheckImportFile
// replaces the settings file, the previous one kept as "QKVA.ini.bak", and
// the program restarts. A cancelled dialog changes nothing; a refused file
// or a failed copy changes nothing and says why. When the restart fails the
// window takes the imported states, so that closing it keeps them.
void ImportSettings(ControlModel& window, HostServices& host);

// Asks first (No is the default); then keeps the settings file as
// "QKVA.ini.bak", deletes it and restarts the program. A failed delete
// changes nothing and says so. When the restart
// fails the window takes its first-start states, so that closing it does
// not bring the deleted settings back.
void ResetSettings(ControlModel& window, HostServices& host);

// Messages of the commands.
Text ExportFailedMessage(TextView target, TextView reason);
Text ExportDoneMessage(TextView target);
// What the reset asks; `backup` is where the settings are kept, empty when
// there are none to keep.
Text ResetQuestion(TextView backup);
Text ImportRefusedMessage(TextView file, ImportRefusal refusal);
Text SettingsReplacedMessage(TextView what, TextView backup);
inline constexpr char kRestartFailedMessage[] =
    "无法重新启动程序。窗口已显示新的设置，请手动重新启动程序。";

// Makes the three settings buttons of the window run the commands above.
void BindSettingsCommands(MainWindowCommands& commands, ControlModel& window, HostServices& host);

}  // namespace tarnwick
