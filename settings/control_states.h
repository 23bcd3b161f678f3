// Storing the states of a window's controls in a settings file and reading
// them back, and the two operations that do so for the main window.
#pragma once

#include "core/text/text.h"
#include "host/file_host.h"
#include "host/system_host.h"
#include "settings/control_state_access.h"
#include "settings/settings_store.h"

namespace tarnwick {

// The main window's boxes that are stored with "[kg]" for every space, and
// the boxes left out when storing (the project city and project name).
inline constexpr char kCustomCharactersBoxName[] = "编辑框5";
inline constexpr char kSeparatorBoxName[] = "编辑框6";
inline constexpr char kUnstoredEditBoxes[] = "编辑框1|编辑框2";

// How storing the settings ended, for the file at `path`.
struct SettingsStoreResult {
  IniWriteOutcome outcome = IniWriteOutcome::Written;
  Text path;
  // The system's reason, for outcomes that have one.
  Text reason;
  bool Stored() const { return outcome == IniWriteOutcome::Written; }
};

// How restoring the settings found the file at `path`.
struct SettingsRestoreResult {
  IniFileContent::Status status = IniFileContent::Status::Missing;
  Text path;
  // True unless a file was there and could not be used.
  bool Usable() const {
    return status == IniFileContent::Status::Read || status == IniFileContent::Status::Missing;
  }
};

// The main window to and from "QKVA.ini" in the Documents folder, all
// values in one store or from one reading of the file. Storing changes no
// control: the separator and custom-character boxes are written with
// "[kg]" for every space, the boxes keep their texts. Restoring turns every
// "[kg]" in them back into a space and drops line breaks and other control
// characters from them.
// The file host reads and writes the file; the system host finds Documents.
SettingsStoreResult StoreSettings(FileHost& files, SystemHost& system,
                                  const ControlStateAccess& window);
SettingsRestoreResult RestoreSettings(FileHost& files, SystemHost& system,
                                      ControlStateAccess& window);
// The same for a settings file named by path; an empty path names the
// Documents settings file, as above.
SettingsStoreResult StoreSettingsIn(FileHost& files, SystemHost& system,
                                    const ControlStateAccess& window, const Text& settingsPath);
SettingsRestoreResult RestoreSettingsFrom(FileHost& files, SystemHost& system,
                                          ControlStateAccess& window, const Text& settingsPath);

// Short messages naming the file, for a store that failed and for a file
// that could not be restored from (the window then keeps its own states).
Text StoreFailureMessage(const SettingsStoreResult& result);
Text RestoreFailureMessage(const SettingsRestoreResult& result);

// The Documents folder's path followed by "QKVA.ini", computed afresh.
Text DocumentsSettingsPath(SystemHost& host);

}  // namespace tarnwick
