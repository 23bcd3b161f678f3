// What the `tarnwick` tool does with its arguments: the creation run of the
// main window, on an in-memory copy of that window. The window starts in its
// initial state, gets the stored settings as the real window does at start,
// then the options; `create` runs the creation and `preview` only composes.
// With --batch, every row of a table is one project: every row is checked
// first, and nothing is created when one is refused (unless --keep-going).
#pragma once

#include <functional>
#include <vector>

#include "cli/cli_options.h"
#include "core/naming/naming_values.h"
#include "creation/creation_run.h"
#include "host/path_style.h"

namespace tarnwick {

// Exit statuses of the tool; a batch ends with the status of its first row
// that did not succeed.
inline constexpr int kCliSuccess = 0;
inline constexpr int kCliRefused = 1;  // refused before anything was written
inline constexpr int kCliUsageError = 2;
inline constexpr int kCliFolderNotCreated = 3;
inline constexpr int kCliTemplateFailed = 4;  // the folder exists, its template is incomplete
inline constexpr int kCliStepFailed = 5;  // filled, but the shortcut or the store asked for failed

// Everything the tool prints, as code page 936 texts; lines end with "\n".
struct CliResult {
  int status = kCliSuccess;
  Text out;
  Text err;
};

// How a host path is shown to the user (the platform's native form).
using PathDisplay = std::function<Text(const Text& hostPath)>;

// `currentDirectory` (a host path) is what a relative --out, or out cell,
// is taken from; empty: relative output directories are refused.
CliResult RunCliCommand(const CliOptions& options, CreationHosts hosts, const CalendarDate& today,
                        const PathDisplay& displayPath, const Text& currentDirectory = {});

// Parses the arguments (code page 936) and runs the command.
CliResult RunCli(const std::vector<Text>& arguments, CreationHosts hosts, const CalendarDate& today,
                 const PathDisplay& displayPath, const Text& currentDirectory = {});

// The output directory as given, or joined to `currentDirectory` when it is
// relative ("Projects", ".\\Projects", "..\\Projects"); "." and ".." steps
// are resolved, never above the root of `currentDirectory`. Absolute paths, drive-relative ones
// ("D:x", "\\x") and an empty text stay as they are, for the name check to judge.
// The join takes the separator of `style` (Joined).
Text ResolvedOutputDirectory(const Text& outputDirectory, const Text& currentDirectory,
                             PathStyle style = kHostPathStyle);

}  // namespace tarnwick
