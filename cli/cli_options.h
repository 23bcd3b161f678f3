// The command line of the `tarnwick` tool: a command (preview or create)
// and options that set the controls of the main window before the run.
// Arguments arrive as code page 936 texts; converting them from the
// system's Unicode is the program's edge.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/naming/naming_values.h"

namespace tarnwick {

enum class CliCommand { Preview, Create, Help, Version };

struct CliOptions {
  CliCommand command = CliCommand::Help;
  // Each option that is given overrides what the stored settings say.
  std::optional<CalendarDate> date;
  std::optional<Text> city;
  std::optional<Text> projectName;
  std::optional<Text> outputDirectory;
  std::optional<Text> templatePath;
  std::optional<Text> clientName;
  std::optional<Text> disciplineName;
  std::optional<Text> customCharacters;
  std::optional<Text> separator;
  std::optional<int> dateFormat;                     // 0 to 5
  std::optional<std::array<int, kSlotCount>> slots;  // element positions 0 to 9, slot order
  std::optional<Text> numberFormat;                  // 编号格式
  // A project number to file the project under instead of the next one.
  std::optional<Text> number;
  Text settingsPath;  // empty: "QKVA.ini" in Documents
  bool shortcut = false;
  bool openFileManager = false;
  bool saveSettings = false;
  bool json = false;  // one JSON object on standard output instead of lines
  bool tree = false;  // preview: also list what the template would create
  // A table of projects, one per row, whose columns replace the per-project
  // options; empty: one project from the options.
  Text batchFile;
  bool keepGoing = false;  // a batch creates its good rows even when some are refused
};

// The options a batch file's columns may set (the column names are these
// without the leading dashes); with --batch they are not accepted on the
// command line.
inline constexpr const char* kCliBatchColumns[] = {
    "--date", "--city", "--project", "--client", "--discipline", "--custom", "--out", "--template"};

// Sets one of the batch columns' options from its text, as the command line
// does; false when the text is not acceptable for it (then `problem` says
// what the option expects).
bool SetCliOption(CliOptions& options, TextView name, const Text& value, Text& problem);

struct CliParseResult {
  std::optional<CliOptions> options;
  Text error;  // one line, when options is empty
};

// Parses the arguments after the program name. Options take their value as
// the next argument or after "="; a later option overrides an earlier one.
// --help and --version win over everything else. Options that make no
// sense together (preview with --save, --shortcut or --open; --batch with
// an option its columns give, or with --save or --number; --keep-going
// without --batch)
// are refused.
CliParseResult ParseCliArguments(const std::vector<Text>& arguments);

// "YYYY-MM-DD", a real calendar date in the years 1000 to 9999.
std::optional<CalendarDate> ParseIsoDate(TextView text);

// The text printed by --help.
Text CliUsage();

}  // namespace tarnwick
