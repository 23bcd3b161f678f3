// What the `tarnwick` tool does with its arguments: the creation run of the
// main window, on an in-memory copy of that window. The window starts in its
// initial state, gets the stored settings as the real window does at start,
// then the options; `create` runs the creation and `preview` only composes.
// With --batch, every row of a table is one project: every row is checked
// first, and nothing is created when one is refused (unless --keep-going).
#pragma once

#include <functional>
#include <vector>

#include "core/naming_values.h"
#include "host/host_services.h"
#include "ui/cli/cli_options.h"

namespace tarnwick {

// Exit statuses of the tool; a batch ends with the status of its first row
// that did not succeed.
inline constexpr int kCliSuccess = 0;
inline constexpr int kCliRefused = 1;  // refused before anything was written
inline constexpr int kCliUsageError = 2;
inline constexpr int kCliFolderNotCreated = 3;
inline constexpr int kCliTemplateFailed = 4;  // the folder exists, its template is incomplete

// Everything the tool prints, as code page 936 texts; lines end with "\n".
struct CliResult {
  int status = kCliSuccess;
  Text out;
  Text err;
};

// How a host path is shown to the user (the platform's native form).
using PathDisplay = std::function<Text(const Text& hostPath)>;

CliResult RunCliCommand(const CliOptions& options, HostServices& host, const CalendarDate& today,
                        const PathDisplay& displayPath);

// Parses the arguments (code page 936) and runs the command.
CliResult RunCli(const std::vector<Text>& arguments, HostServices& host, const CalendarDate& today,
                 const PathDisplay& displayPath);

}  // namespace tarnwick
