// The right-click entry "在此创建项目": a verb of the user's own classes
// that starts the window with the folder clicked on, or the folder whose
// background was clicked, as its output folder. Opt-in, per user: only
// the keys below are ever written or deleted.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/text/text.h"
#include "host/host_services.h"
#include "host/user_classes_registry.h"

namespace tarnwick {

inline constexpr char kShellVerbCaption[] = "在此创建项目";
// The verb's key name in each place; a name of its own, so that no other
// program's entry is ever touched.
inline constexpr char kShellVerbName[] = "Tarnwick.CreateProject";
// Where the entry shows: on a folder (the folder itself), and on the
// background of an open folder, of a library view and of the desktop (the
// folder shown).
inline constexpr std::array<const char*, 4> kShellVerbPlaces = {
    "Directory\\shell", "Directory\\Background\\shell", "LibraryFolder\\background\\shell",
    "DesktopBackground\\Shell"};

// The verb's key in a place, below the user's classes.
Text ShellVerbKey(TextView place);
// Its command: the program with the folder the shell puts in for %V.
Text ShellVerbCommand(TextView programPath);
// Its icon: the program's first icon.
Text ShellVerbIcon(TextView programPath);
// The program file that a command starts: its first quoted part, or the
// text up to the first blank when it does not begin with a quote.
Text ProgramOfCommand(TextView command);

// The entry as the registry holds it now: for each place, in the order of
// kShellVerbPlaces, its command, or nothing where the entry is missing.
struct ShellVerbState {
  std::array<std::optional<Text>, kShellVerbPlaces.size()> commands;
  bool Everywhere() const;
  bool Nowhere() const;
};
ShellVerbState ReadShellVerb(UserClassesRegistry& registry);

// Writes the entry in every place for the program; false when a write failed.
bool AddShellVerb(UserClassesRegistry& registry, TextView programPath);
// Deletes the entry's keys in every place; then the keys above them that
// adding may have made, as far as they are left empty (an empty key holds
// nothing anyone could lose). Nothing else. False when a key of the entry
// could not be deleted.
bool RemoveShellVerb(UserClassesRegistry& registry);

// The program has been moved or replaced since the entry was written: an
// entry whose command starts a program file that is gone is pointed at
// `programPath`. An entry that starts another copy that is still there is
// left alone, as are places without the entry. Returns how many places
// were repaired.
int RepairShellVerb(UserClassesRegistry& registry, FileHost& host, TextView programPath);

// Whether two Windows paths name the same file, letter case aside.
bool SameWindowsPath(TextView a, TextView b);

}  // namespace tarnwick
