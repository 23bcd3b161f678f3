#include "settings/shell_verb.h"

#include "core/naming/name_case.h"

namespace tarnwick {
namespace {

constexpr char kCommandKey[] = "\\command";
constexpr char kIconValue[] = "Icon";

// Writes the verb's caption, icon and command in one place.
bool WriteVerb(UserClassesRegistry& registry, TextView place, TextView programPath) {
  const Text key = ShellVerbKey(place);
  return registry.WriteText(key, "", kShellVerbCaption) &&
         registry.WriteText(key, kIconValue, ShellVerbIcon(programPath)) &&
         registry.WriteText(key + kCommandKey, "", ShellVerbCommand(programPath));
}

}  // namespace

Text ShellVerbKey(TextView place) { return Text(place) + "\\" + kShellVerbName; }

Text ShellVerbCommand(TextView programPath) {
  // A folder's path holds no quote, so "%V" in quotes always comes back
  // whole; the program reads its own command line for the "D:\" case.
  // Appended piece by piece: GCC 12 warns of a false overlap (-Wrestrict)
  // in the chain of operator+ here.
  Text command = "\"";
  command += programPath;
  command += "\" --out \"%V\"";
  return command;
}

// The icon location is read up to its last comma: a path holding commas is
// fine without quotes.
Text ShellVerbIcon(TextView programPath) { return Text(programPath) + ",0"; }

Text ProgramOfCommand(TextView command) {
  if (command.starts_with('"')) {
    const std::size_t end = command.find('"', 1);
    return Text(command.substr(1, end == TextView::npos ? TextView::npos : end - 1));
  }
  return Text(command.substr(0, command.find_first_of(" \t")));
}

bool ShellVerbState::Everywhere() const {
  for (const std::optional<Text>& command : commands) {
    if (!command) return false;
  }
  return true;
}

bool ShellVerbState::Nowhere() const {
  for (const std::optional<Text>& command : commands) {
    if (command) return false;
  }
  return true;
}

ShellVerbState ReadShellVerb(UserClassesRegistry& registry) {
  ShellVerbState state;
  for (std::size_t i = 0; i < kShellVerbPlaces.size(); ++i) {
    state.commands[i] = registry.ReadText(ShellVerbKey(kShellVerbPlaces[i]) + kCommandKey, "");
  }
  return state;
}

bool AddShellVerb(UserClassesRegistry& registry, TextView programPath) {
  bool written = true;
  for (const char* place : kShellVerbPlaces)
    written = WriteVerb(registry, place, programPath) && written;
  return written;
}

bool RemoveShellVerb(UserClassesRegistry& registry) {
  bool removed = true;
  for (const char* place : kShellVerbPlaces) {
    removed = registry.DeleteKeyTree(ShellVerbKey(place)) && removed;
    // "Directory\Background\shell", then "Directory\Background", ...
    for (Text above = place; registry.DeleteKeyIfEmpty(above);) {
      const std::size_t cut = above.rfind('\\');
      if (cut == Text::npos) break;
      above.resize(cut);
    }
  }
  return removed;
}

int RepairShellVerb(UserClassesRegistry& registry, FileHost& host, TextView programPath) {
  const ShellVerbState state = ReadShellVerb(registry);
  int repaired = 0;
  for (std::size_t i = 0; i < kShellVerbPlaces.size(); ++i) {
    if (!state.commands[i]) continue;
    const Text program = ProgramOfCommand(*state.commands[i]);
    if (SameWindowsPath(program, programPath)) continue;
    if (!program.empty() && host.FileExists(program)) continue;  // another copy, still there
    if (WriteVerb(registry, kShellVerbPlaces[i], programPath)) ++repaired;
  }
  return repaired;
}

bool SameWindowsPath(TextView a, TextView b) { return CaseFoldedName(a) == CaseFoldedName(b); }

}  // namespace tarnwick
