// The check box "添加到右键菜单" of the settings panel: it shows whether
// the right-click entry is registered now, as the registry says (the
// entry may have been added or removed by the command-line tool, or by
// another copy of the program), and ticking or unticking it adds or
// removes the entry and changes nothing else.
#pragma once

#include "host/file_host.h"
#include "host/system_host.h"
#include "host/user_classes_registry.h"
#include "ui/control_model.h"
#include "ui/window_commands.h"

namespace tarnwick {

// Ticked when the entry is registered in every place.
void ShowShellVerbState(ControlModel& window, UserClassesRegistry& registry);

// The box has just been ticked or unticked by the user: adds the entry for
// `programPath`, or removes it; a failure is told, and the box then shows
// what the registry holds.
void SwitchShellVerb(ControlModel& window, UserClassesRegistry& registry, TextView programPath);

// At start: repairs an entry left by a program file that has gone (see
// RepairShellVerb), shows the state, and binds the box's clicks. The
// registry must outlive the commands.
void BindShellVerbCheckBox(MainWindowCommands& commands, ControlModel& window,
                           UserClassesRegistry& registry, FileHost& files, SystemHost& system);

}  // namespace tarnwick
