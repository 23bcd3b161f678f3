/*
 * Runs the tool's commands on an in-memory copy of the main window. RunCli parses the arguments
 * and hands them to RunCliCommand. Help and version are printed at once. Otherwise a CliWindow
 * gets the stored settings first and the options after them, so a given option wins over a stored
 * value. Preview prints the composed name and path, or the refusal. Create runs the creation and
 * turns every message box into a line of error output.
 */
#include "ui/cli/cli_command.h"

#include "ui/creation_run.h"
#include "ui/main_window_description.h"
#include "ui/memory_window.h"

namespace tarnwick {
namespace {

using namespace control_names;

// The main window in memory, with the two tracked values following the
// city and project-name boxes as the window's commands make them.
class CliWindow {
 public:
  explicit CliWindow(const CalendarDate& today) : window_(MainWindowDescription(), today) {
    // Set before any box is written, so every text the settings or Apply put into the city or
    // project name box also reaches the tracked values, as the window's event bindings direct.
    window_.SetEventListener([this](TextView name, ControlEvent event) {
      const EventBinding* binding = FindEventBinding(window_.Description(), name, event);
      if (binding == nullptr) return;
      if (binding->command == Command::TrackCity) trackedCity_ = window_.EditText(name);
      if (binding->command == Command::TrackProjectName) {
        trackedProjectName_ = window_.EditText(name);
      }
    });
  }

  void Apply(const CliOptions& options) {
    if (options.date) window_.SetDate(kDatePicker, *options.date);
    SetEdit(kCityBox, options.city);
    SetEdit(kProjectNameBox, options.projectName);
    SetEdit(kOutputDirectoryBox, options.outputDirectory);
    SetEdit(kTemplateArchiveBox, options.templateArchive);
    SetEdit(kCustomCharactersBox, options.customCharacters);
    SetEdit(kSeparatorBox, options.separator);
    if (options.clientName) window_.SetComboText(kClientBox, *options.clientName);
    if (options.disciplineName) window_.SetComboText(kDisciplineBox, *options.disciplineName);
    if (options.dateFormat) window_.SetSelection(kDateFormatBox, *options.dateFormat);
    if (options.slots) {
      // Indexes the option's slots 0 to kSlotCount-1, so it must hold at least kSlotCount entries.
      for (int slot = 0; slot < kSlotCount; ++slot) {
        window_.SetSelection(kSlotBoxes[slot], (*options.slots)[slot]);
      }
    }
  }

  MemoryWindow& window() { return window_; }
  Text& trackedCity() { return trackedCity_; }
  const Text& trackedProjectName() const { return trackedProjectName_; }

 private:
  // An absent option leaves the box as the stored settings left it.
  void SetEdit(TextView name, const std::optional<Text>& text) {
    if (text) window_.SetEditText(name, *text);
  }

  MemoryWindow window_;
  Text trackedCity_;
  Text trackedProjectName_;
};

// A message box's text as one line of the tool's error output.
Text ErrorLine(TextView message) {
  Text line = "tarnwick: ";
  // A lone CR or LF becomes one space, and no space follows another. For example, "A\r\nB" gives
  // "tarnwick: A B\n". Only one-byte characters are tested, so a multi-byte character is copied
  // whole.
  ForEachCharacter(message, [&](std::size_t index, std::size_t length) {
    const char c = message[index];
    if (length == 1 && (c == '\r' || c == '\n')) {
      if (!line.ends_with(' ')) line += ' ';
    } else {
      line.append(message.substr(index, length));
    }
  });
  return line + "\n";
}

}  // namespace

CliResult RunCliCommand(const CliOptions& options, HostServices& host, const CalendarDate& today,
                        const PathDisplay& displayPath) {
  CliResult result;
  if (options.command == CliCommand::Help) {
    result.out = CliUsage();
    return result;
  }
  if (options.command == CliCommand::Version) {
    result.out = Text("tarnwick ") + kCliVersion + "\n";
    return result;
  }

  CliWindow cli(today);
  // Restored before Apply, so that the options override the stored settings.
  RestoreSettingsFrom(host, cli.window(), options.settingsPath);
  cli.Apply(options);

  if (options.command == CliCommand::Preview) {
    const CreationPlan plan =
        PlanCreation(cli.window(), cli.trackedCity(), cli.trackedProjectName());
    // A refusal ends the preview with failure status and nothing on standard output.
    if (!plan.refusal.empty()) {
      result.status = kCliFailure;
      result.err = ErrorLine(plan.refusal);
      return result;
    }
    result.out = plan.folderName + "\n" + displayPath(plan.folderPath) + "\n";
    return result;
  }

  CreationRunOptions runOptions;
  runOptions.createShortcut = options.shortcut;
  runOptions.openFileManager = options.openFileManager;
  runOptions.storeSettings = options.saveSettings;
  runOptions.settingsPath = options.settingsPath;
  const CreationOutcome outcome =
      RunCreation(cli.window(), host, cli.trackedCity(), cli.trackedProjectName(), runOptions);
  // Every message the run showed becomes one error line, whatever the outcome.
  for (const Text& message : cli.window().Messages()) result.err += ErrorLine(message);
  // TemplateFailed still prints the path because the folder exists, but the status below is still
  // failure.
  if (outcome.status == CreationStatus::Created ||
      outcome.status == CreationStatus::TemplateFailed) {
    result.out = displayPath(outcome.folderPath) + "\n";
  }
  if (outcome.status != CreationStatus::Created) result.status = kCliFailure;
  return result;
}

CliResult RunCli(const std::vector<Text>& arguments, HostServices& host, const CalendarDate& today,
                 const PathDisplay& displayPath) {
  const CliParseResult parsed = ParseCliArguments(arguments);
  if (!parsed.options) {
    CliResult result;
    result.status = kCliUsageError;
    // A parse failure never reaches the window; it ends with the usage-error status.
    result.err = ErrorLine(parsed.error + " (see tarnwick --help)");
    return result;
  }
  return RunCliCommand(*parsed.options, host, today, displayPath);
}

}  // namespace tarnwick
