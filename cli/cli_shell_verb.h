// `tarnwick shell-verb add|remove|status [--program PATH]`: the right-click
// entry "在此创建项目" for the user running the tool, for IT staff who
// deploy the program (a logon script, for instance). The entry starts the
// window program Tarnwick.exe: the one given with --program, else the one
// beside this tool or one folder up.
#pragma once

#include <vector>

#include "cli/cli_command.h"
#include "host/file_host.h"
#include "host/system_host.h"
#include "host/user_classes_registry.h"

namespace tarnwick {

inline constexpr char kShellVerbCliCommand[] = "shell-verb";
inline constexpr char kWindowProgramName[] = "Tarnwick.exe";

// Whether the arguments ask for this command.
inline bool IsShellVerbCommand(const std::vector<Text>& arguments) {
  return !arguments.empty() && arguments[0] == kShellVerbCliCommand;
}

// Runs the arguments after the program's name, the first being
// "shell-verb". Exit status 0: done (add, remove) or registered in every
// place (status); 1: not registered everywhere (status) or not done; 2: a
// usage error. `currentDirectory` is what a relative --program is taken from.
CliResult RunShellVerbCli(const std::vector<Text>& arguments, UserClassesRegistry& registry,
                          FileHost& files, SystemHost& system, const Text& currentDirectory);

}  // namespace tarnwick
