/*
 * Runs the shell-verb command. A small scan of the arguments after "shell-verb" picks one action
 * and an optional program path; usage errors return kCliUsageError before the registry is touched,
 * and a registry that is not Available ends with status 1. Add first finds the window program
 * through WindowProgram, then calls AddShellVerb; remove and status call RemoveShellVerb and
 * ReadShellVerb. Each text the command puts in out or err ends in a newline.
 */
#include "cli/cli_shell_verb.h"

#include "core/text/path.h"
#include "settings/shell_verb.h"

namespace tarnwick {
namespace {

enum class Action { Add, Remove, Status };

struct ShellVerbArguments {
  Action action = Action::Status;
  Text program;  // empty: look for it
};

// Only a regular file counts; a folder bearing the program's name is passed over.
bool IsProgramFile(FileHost& files, const Text& path) {
  return files.KindOf(path) == FileKind::File;
}

// The window program: --program's file, else Tarnwick.exe beside this tool
// (unless that is this tool itself: on Windows tarnwick.exe and
// Tarnwick.exe are one name) or one folder up, as in the build's layout.
Text WindowProgram(const ShellVerbArguments& arguments, FileHost& files, SystemHost& system,
                   const Text& currentDirectory, Text& problem) {
  // A given --program is resolved against currentDirectory when it is relative, and it is used
  // only if it is a file; no search follows when it is not.
  if (!arguments.program.empty()) {
    const Text path = ResolvedOutputDirectory(arguments.program, currentDirectory);
    if (IsProgramFile(files, path)) return path;
    problem = "--program: no program file at " + path;
    return {};
  }
  const Text folder = system.ProgramDirectory();
  std::vector<Text> candidates;
  // Skipped when this tool's own file name equals the window program's under Windows path
  // comparison, so the tool never registers itself.
  if (!SameWindowsPath(system.ProgramFileName(), kWindowProgramName)) {
    candidates.push_back(Joined(folder, kWindowProgramName));
  }
  // The parent folder is tried second, so a program beside the tool wins over one a folder up.
  candidates.push_back(Joined(ParentOf(folder), kWindowProgramName));
  for (const Text& candidate : candidates) {
    if (IsProgramFile(files, candidate)) return candidate;
  }
  problem = Text(kWindowProgramName) +
            " is neither beside this tool nor one folder up: give it with --program PATH";
  return {};
}

// One line per place in kShellVerbPlaces, paired by index with state.commands; a place without a
// command shows "(none)".
Text StateLines(const ShellVerbState& state) {
  Text lines;
  for (std::size_t i = 0; i < kShellVerbPlaces.size(); ++i) {
    lines += Text("  HKEY_CURRENT_USER\\Software\\Classes\\") + ShellVerbKey(kShellVerbPlaces[i]) +
             ": " + (state.commands[i] ? *state.commands[i] : Text("(none)")) + "\n";
  }
  return lines;
}

CliResult Usage(const Text& problem) {
  return {.status = kCliUsageError,
          .out = {},
          .err = "tarnwick: " + problem + " (see tarnwick --help)\n"};
}

}  // namespace

CliResult RunShellVerbCli(const std::vector<Text>& arguments, UserClassesRegistry& registry,
                          FileHost& files, SystemHost& system, const Text& currentDirectory) {
  ShellVerbArguments parsed;
  std::optional<Action> action;
  // Starts at 1 because arguments[0] is the command word that IsShellVerbCommand checked.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const Text& argument = arguments[i];
    // "--program" as the last argument has no value to take and falls through to the
    // unexpected-argument error.
    if (argument == "--program" && i + 1 < arguments.size()) {
      parsed.program = arguments[++i];
    } else if (argument.starts_with("--program=")) {
      // substr(10) skips the ten characters of "--program="; an empty value leaves program empty,
      // which means the program is searched for.
      parsed.program = argument.substr(10);
    } else if (!action && argument == "add") {
      action = Action::Add;
    } else if (!action && argument == "remove") {
      action = Action::Remove;
    } else if (!action && argument == "status") {
      action = Action::Status;
    } else {
      return Usage("shell-verb: unexpected argument " + argument);
    }
  }
  if (!action) return Usage("shell-verb needs add, remove or status");
  // Checked after the scan, so the order of --program and the action word does not matter.
  if (!parsed.program.empty() && *action != Action::Add) {
    return Usage("shell-verb: --program goes with add only");
  }
  if (!registry.Available()) {
    return {.status = 1,
            .out = {},
            .err = "tarnwick: the right-click entry is a Windows one; this system has none\n"};
  }
  CliResult result;
  switch (*action) {
    case Action::Add: {
      Text problem;
      const Text program = WindowProgram(parsed, files, system, currentDirectory, problem);
      // WindowProgram returns an empty path only after setting problem.
      if (program.empty()) return {.status = 1, .out = {}, .err = "tarnwick: " + problem + "\n"};
      if (!AddShellVerb(registry, program)) {
        result.status = 1;
        result.err = "tarnwick: the right-click entry could not be written in full\n";
      } else {
        result.out = Text("added \"") + kShellVerbCaption + "\" for " + program + "\n";
      }
      break;
    }
    case Action::Remove:
      if (!RemoveShellVerb(registry)) {
        result.status = 1;
        result.err = "tarnwick: the right-click entry could not be removed in full\n";
      } else {
        result.out = Text("removed \"") + kShellVerbCaption + "\"\n";
      }
      break;
    case Action::Status: {
      const ShellVerbState state = ReadShellVerb(registry);
      // When neither Everywhere nor Nowhere holds, only some places have the entry. Only
      // Everywhere gives status 0.
      const char* summary = state.Everywhere() ? "registered"
                            : state.Nowhere()  ? "not registered"
                                               : "registered in part";
      result.status = state.Everywhere() ? kCliSuccess : 1;
      result.out = Text("\"") + kShellVerbCaption + "\": " + summary + "\n" + StateLines(state);
      break;
    }
  }
  return result;
}

}  // namespace tarnwick
