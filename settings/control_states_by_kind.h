// Storing and reading one kind of control at a time, in a file of the
// caller's choice or in the program's own "data\setsoft.ini". The window
// stores and restores all kinds at once through control_states.h; this
// finer API is kept for the tests that check each kind on its own.
#pragma once

#include "core/text/text.h"
#include "host/file_host.h"
#include "host/system_host.h"
#include "settings/control_state_access.h"

namespace tarnwick {

// Writes the state of every control of the kind, except those named in
// `exclusions` ("|"-separated, compared byte for byte), to the settings file
// in one store. An empty path is replaced by the default path, in the
// caller's variable too. Returns how many controls of the kind the window has.
int SaveControlStates(FileHost& files, SystemHost& system, const ControlStateAccess& window,
                      ControlKind kind, Text& settingsPath, TextView exclusions);

// Sets every control of the kind for which the file holds a non-empty
// value; the file is read once. A drop-down list keeps its items (they are
// the program's) and takes only the selection from the file. An empty path
// is replaced as above. Returns how many controls of the kind the window has.
int LoadControlStates(FileHost& files, SystemHost& system, ControlStateAccess& window,
                      ControlKind kind, Text& settingsPath);

// The program's directory followed by "\data\setsoft.ini"; creates the
// "data" directory first when it is missing.
Text DefaultSettingsPath(FileHost& files, SystemHost& system);

// Creates every missing directory along a path, below its root. Paths of
// fewer than three characters are left alone; failures are ignored.
void CreateDirectoryChain(FileHost& files, TextView path);

}  // namespace tarnwick
