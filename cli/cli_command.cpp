#include "cli/cli_command.h"

#include <map>

#include "cli/cli_batch_table.h"
#include "cli/cli_json.h"
#include "core/naming/name_check.h"
#include "core/numbers/similar_projects.h"
#include "core/templates/template_fill.h"
#include "core/text/message_text.h"
#include "core/text/path.h"
#include "creation/creation_run.h"
#include "creation/creation_run_texts.h"
#include "creation/plan_completion.h"
#include "resources/default_template.h"
#include "settings/control_states.h"
#include "settings/control_values.h"
#include "settings/request_from_controls.h"

namespace tarnwick {
namespace {

using namespace control_names;

// The stored settings with the options set on them, as the window's
// controls would hold them.
void ApplyOptions(ControlValues& settings, const CliOptions& options) {
  const auto setEdit = [&](TextView name, const std::optional<Text>& text) {
    if (text) settings.SetEditText(name, *text);
  };
  setEdit(kCityBox, options.city);
  setEdit(kProjectNameBox, options.projectName);
  setEdit(kOutputDirectoryBox, options.outputDirectory);
  setEdit(kTemplateBox, options.templatePath);
  setEdit(kCustomCharactersBox, options.customCharacters);
  setEdit(kSeparatorBox, options.separator);
  setEdit(kNumberFormatBox, options.numberFormat);
  if (options.clientName) settings.SetComboText(kClientBox, *options.clientName);
  if (options.disciplineName) settings.SetComboText(kDisciplineBox, *options.disciplineName);
  if (options.dateFormat) settings.SetSelection(kDateFormatBox, *options.dateFormat);
  if (options.slots) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      settings.SetSelection(kSlotBoxes[slot], (*options.slots)[slot]);
    }
  }
}

// A message box's text as one line of the tool's error output.
Text ErrorLine(TextView message) {
  Text line = "tarnwick: ";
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

// What became of one project.
struct ProjectReport {
  int row = 0;  // in a batch
  Text status;  // ready, refused, created, template_failed, folder_not_created, not_created
  int exitStatus = kCliSuccess;
  Text name;
  Text path;    // as shown to the user
  Text number;  // the project number shown or taken; empty when the name holds none
  // The name takes the next number when it is created: its preview's
  // number may go to an earlier row.
  bool takesNextNumber = false;
  // Projects of the output folder with the same name and city; told, and
  // the creation goes on.
  std::vector<Text> similar;
  bool hasFolder = false;
  std::vector<Text> messages;
  // After create: the folder was there before, and what its template added and kept.
  std::optional<CreationOutcome> outcome;
  std::vector<TemplateListEntry> tree;  // preview --tree
};

struct ProjectContext {
  CreationHosts hosts;
  const CalendarDate& today;
  const PathDisplay& displayPath;
  const Text& currentDirectory;
  // What previews show of the registers: a batch reads each one once.
  RegisterCache& registers;
};

// The settings as stored, then the options set on them.
void Prepare(ControlValues& settings, const CliOptions& options, const ProjectContext& context) {
  RestoreSettingsFrom(context.hosts.files, context.hosts.system, settings, options.settingsPath);
  if (options.outputDirectory) {
    CliOptions resolved = options;
    resolved.outputDirectory =
        ResolvedOutputDirectory(*options.outputDirectory, context.currentDirectory);
    ApplyOptions(settings, resolved);
  } else {
    ApplyOptions(settings, options);
  }
}

// The request of those settings, for the options' date or today.
CreationRequest RequestOf(const ControlValues& settings, const CliOptions& options,
                          const ProjectContext& context) {
  return RequestFromControls(settings, options.date.value_or(context.today),
                             settings.EditText(kCityBox), settings.EditText(kProjectNameBox));
}

ProjectReport Refused(Text message) {
  ProjectReport report;
  report.status = "refused";
  report.exitStatus = kCliRefused;
  report.messages.push_back(std::move(message));
  return report;
}

// Why a creation would refuse this template before writing anything, as
// it says it: one that cannot be listed, or an entry whose name a field's
// value spoils. Empty when it would go ahead.
Text PreviewTemplateProblem(const TemplateListing& listing, const Text& templatePath,
                            const ProjectContext& context) {
  if (listing.status != TemplateFillStatus::Complete) {
    const Text problem = TemplateListingProblem(listing, templatePath);
    return problem.empty() ? "cannot list the template " + context.displayPath(templatePath)
                           : problem;
  }
  for (const TemplateListEntry& entry : listing.entries) {
    if (entry.causedByField) return FieldSpoilsNameMessage(entry.path, entry.problem);
  }
  return {};
}

// The message of a creation that leaves out the listing's refused entries
// (a name an earlier entry has, a folder nested too deep, ...); empty when
// it leaves out none.
Text LeftOutMessage(const TemplateListing& listing, const Text& templatePath,
                    const ProjectContext& context) {
  TemplateFillResult fill;
  for (const TemplateListEntry& entry : listing.entries) {
    if (entry.problem.empty()) continue;
    if (fill.refused++ == 0) fill.firstRefused = entry.path;
  }
  if (fill.refused == 0) return {};
  fill.status = TemplateFillStatus::PartlyFilled;
  fill.fromFolder = context.hosts.files.IsDirectory(templatePath);
  return TemplateProblemMessage(fill, templatePath);
}

ProjectReport PreviewProject(const CliOptions& options, const ProjectContext& context) {
  ControlValues settings;
  Prepare(settings, options, context);
  CreationPlan plan = CompletePlan(PlanCreation(RequestOf(settings, options, context)),
                                   context.hosts.files, TemplateLook::Cheap, &context.registers);
  if (options.number && plan.refusal.empty()) {
    plan.values.projectNumber = *options.number;
    ComposeNameOf(plan);
  }
  ProjectReport report = plan.refusal.empty() ? ProjectReport() : Refused(plan.refusal);
  if (plan.refusal.empty()) report.status = "ready";
  report.name = plan.folderName;
  report.path = context.displayPath(plan.folderPath);
  report.number = plan.values.projectNumber;
  report.takesNextNumber = plan.number.series && !options.number;
  report.similar = plan.similar;
  if (!plan.similar.empty()) report.messages.push_back(SimilarProjectsText(plan.similar));
  const Text& templatePath = plan.request.templatePath;
  if (plan.refusal.empty() && (options.tree || !templatePath.empty())) {
    // The built-in template is listed from the program's own bytes: a
    // creation writes its copy in Documents afresh before extracting it,
    // and a preview writes nothing. The user's template is read as the
    // creation reads it first, so that the preview refuses what it would.
    TemplateFillOptions fill;
    fill.addOnly = true;
    fill.fields = TemplateFieldValuesOf(plan.values, plan.folderName);
    fill.nameProblem = &NameComponentProblem;  // as the run checks names
    TemplateListing listing =
        templatePath.empty()
            ? ListTemplateArchive(DefaultTemplateArchive, fill)
            : ListTemplate(context.hosts.files, templatePath, fill, plan.folderPath);
    const Text problem = PreviewTemplateProblem(listing, templatePath, context);
    if (!problem.empty()) {
      report = Refused(problem);
      report.name = plan.folderName;
      report.path = context.displayPath(plan.folderPath);
    } else if (!templatePath.empty()) {
      // What a creation would tell of entries it leaves out, told now.
      const Text incomplete = LeftOutMessage(listing, templatePath, context);
      if (!incomplete.empty()) report.messages.push_back(incomplete);
    }
    if (options.tree) report.tree = std::move(listing.entries);
  }
  return report;
}

ProjectReport CreateProject(const CliOptions& options, const ProjectContext& context) {
  ControlValues settings;
  Prepare(settings, options, context);
  CreationRunOptions runOptions;
  runOptions.createShortcut = options.shortcut;
  runOptions.openFileManager = options.openFileManager;
  runOptions.storeSettings = options.saveSettings;
  runOptions.settingsPath = options.settingsPath;
  runOptions.givenNumber = options.number;
  CreationRun run(context.hosts, runOptions, PlanCreation(RequestOf(settings, options, context)));
  run.Check();
  // What a window would show in its message boxes, a box's lines as it wraps them.
  std::vector<Text> told;
  const CreationRun::Teller tell = [&told](const Text& text, CreationRun::Told kind) {
    told.push_back(kind == CreationRun::Told::Refusal ? text : WrappedForMessage(text));
  };
  // A similar project is told, not asked about: the tool goes on.
  if (run.Agreed([&tell](const Text& refusal) { tell(refusal, CreationRun::Told::Refusal); },
                 [](const Text&) { return true; })) {
    run.Make();
    run.Finish(settings, tell);
  }
  const CreationOutcome& outcome = run.outcome();
  ProjectReport report;
  report.name = outcome.folderName;
  report.path = context.displayPath(outcome.folderPath);
  report.number = outcome.number;
  report.similar = outcome.similar;
  if (!outcome.similar.empty()) report.messages.push_back(SimilarProjectsText(outcome.similar));
  for (const Text& message : told) report.messages.push_back(message);
  report.outcome = outcome;
  switch (outcome.status) {
    case CreationStatus::Created:
      report.status = "created";
      report.hasFolder = true;
      if (outcome.shortcutFailed || outcome.settingsFailed) report.exitStatus = kCliStepFailed;
      break;
    case CreationStatus::TemplateFailed:
      report.status = "template_failed";
      report.exitStatus = kCliTemplateFailed;
      report.hasFolder = true;
      break;
    case CreationStatus::Refused:
      report.status = "refused";
      report.exitStatus = kCliRefused;
      break;
    case CreationStatus::FolderNotCreated:
      report.status = "folder_not_created";
      report.exitStatus = kCliFolderNotCreated;
      break;
  }
  return report;
}

Text JsonTreeOf(const ProjectReport& report) {
  if (report.tree.empty()) return {};
  Text json = ",\"tree\":[";
  for (std::size_t i = 0; i < report.tree.size(); ++i) {
    const TemplateListEntry& entry = report.tree[i];
    if (i > 0) json += ",";
    json += "{\"path\":" + JsonString(entry.path) +
            ",\"folder\":" + (entry.isFolder ? "true" : "false") +
            ",\"problem\":" + JsonString(entry.problem) + "}";
  }
  return json + "]";
}

Text JsonCountsOf(const ProjectReport& report) {
  if (!report.outcome || !report.hasFolder) return {};
  return Text(",\"existed\":") + (report.outcome->folderExisted ? "true" : "false") +
         ",\"added\":" + std::to_string(report.outcome->entriesAdded) +
         ",\"kept\":" + std::to_string(report.outcome->entriesKept);
}

Text JsonFieldsOf(const ProjectReport& report) {
  return "\"name\":" + JsonString(report.name) + ",\"path\":" + JsonString(report.path) +
         (report.number.empty() ? Text() : ",\"number\":" + JsonString(report.number)) +
         ",\"status\":" + JsonString(report.status) +
         ",\"exit\":" + std::to_string(report.exitStatus) +
         ",\"messages\":" + JsonStringArray(report.messages) +
         (report.similar.empty() ? Text() : ",\"similar\":" + JsonStringArray(report.similar)) +
         JsonTreeOf(report) + JsonCountsOf(report);
}

const char* CommandName(const CliOptions& options) {
  return options.command == CliCommand::Preview ? "preview" : "create";
}

CliResult ReportOne(const CliOptions& options, const ProjectReport& report) {
  CliResult result;
  result.status = report.exitStatus;
  if (options.json) {
    result.out =
        Text("{\"command\":\"") + CommandName(options) + "\"," + JsonFieldsOf(report) + "}\n";
    return result;
  }
  for (const Text& message : report.messages) result.err += ErrorLine(message);
  if (options.command == CliCommand::Preview) {
    if (report.exitStatus == kCliSuccess) result.out = report.name + "\n" + report.path + "\n";
    if (report.exitStatus == kCliSuccess && !report.number.empty()) {
      result.out += "number: " + report.number + "\n";
    }
    for (const TemplateListEntry& entry : report.tree) {
      result.out += (entry.problem.empty() ? "  " : "! ") + entry.path +
                    (entry.isFolder ? "\\" : "") +
                    (entry.problem.empty() ? Text() : "  (" + entry.problem + ")") + "\n";
    }
  } else if (report.hasFolder) {
    result.out = report.path + "\n";
    if (!report.number.empty()) result.out += "number: " + report.number + "\n";
  }
  return result;
}

// One row's options: the command line's, then the row's cells.
CliOptions RowOptions(const CliOptions& options, const BatchRow& row, Text& problem) {
  CliOptions rowOptions = options;
  rowOptions.batchFile.clear();
  for (const auto& [option, value] : row.cells) {
    // An empty date cell is today, as a missing --date.
    if (option == "--date" && value.empty()) continue;
    Text expects;
    if (!SetCliOption(rowOptions, option, value, expects) && problem.empty()) {
      problem = "the " + option.substr(2) + " column " + expects + ": " + value;
    }
  }
  return rowOptions;
}

CliResult RunBatch(const CliOptions& options, const ProjectContext& context) {
  CliResult result;
  const std::optional<Bytes> file = context.hosts.files.ReadFileBytes(options.batchFile);
  BatchTable table;
  if (!file) {
    table.problem = "cannot read it (" + context.hosts.files.LastErrorMessage() + ")";
  } else {
    table = ReadBatchTable(*file);
    if (table.problem.empty() && table.rows.empty())
      table.problem = "it has no rows below its header";
  }
  if (!table.problem.empty()) {
    result.status = kCliRefused;
    result.err =
        ErrorLine("batch file " + context.displayPath(options.batchFile) + ": " + table.problem);
    return result;
  }

  // Every row is checked first, as its preview.
  std::vector<ProjectReport> reports;
  std::vector<CliOptions> rowOptions;
  std::map<Text, int> rowOfPath;
  int refused = 0;
  for (const BatchRow& row : table.rows) {
    Text problem = row.problem;
    rowOptions.push_back(RowOptions(options, row, problem));
    ProjectReport report =
        problem.empty() ? PreviewProject(rowOptions.back(), context) : Refused(problem);
    report.row = row.row;
    // Rows that take the next number each get their own when created.
    if (report.exitStatus == kCliSuccess && !report.takesNextNumber) {
      const auto [earlier, isNew] = rowOfPath.emplace(report.path, row.row);
      if (!isNew) {
        report = Refused("the same folder as row " + std::to_string(earlier->second) + ": " +
                         report.path);
        report.row = row.row;
      }
    }
    if (report.exitStatus != kCliSuccess) ++refused;
    reports.push_back(std::move(report));
  }

  const bool creating = options.command == CliCommand::Create;
  const bool createNothing = creating && refused > 0 && !options.keepGoing;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    ProjectReport& report = reports[i];
    if (!creating || report.exitStatus != kCliSuccess) continue;
    if (createNothing) {
      report.status = "not_created";
      continue;
    }
    const int row = report.row;
    report = CreateProject(rowOptions[i], context);
    report.row = row;
  }

  Text rowsJson;
  for (const ProjectReport& report : reports) {
    if (result.status == kCliSuccess) result.status = report.exitStatus;
    const Text row = "row " + std::to_string(report.row) + ": ";
    if (options.json) {
      if (!rowsJson.empty()) rowsJson += ",";
      rowsJson += "{\"row\":" + std::to_string(report.row) + "," + JsonFieldsOf(report) + "}";
      continue;
    }
    for (const Text& message : report.messages) result.err += ErrorLine(row + message);
    if (report.status == "ready" || report.hasFolder) result.out += row + report.path + "\n";
  }
  Text summary;
  if (createNothing) {
    result.status = kCliRefused;
    summary = "nothing created: " + std::to_string(refused) + " of " +
              std::to_string(reports.size()) + " rows refused (--keep-going creates the others)";
  }
  if (options.json) {
    result.out = Text("{\"command\":\"") + CommandName(options) +
                 "\",\"batch\":" + JsonString(context.displayPath(options.batchFile)) +
                 ",\"exit\":" + std::to_string(result.status) + ",\"messages\":" +
                 JsonStringArray(summary.empty() ? std::vector<Text>{} : std::vector{summary}) +
                 ",\"rows\":[" + rowsJson + "]}\n";
  } else if (!summary.empty()) {
    result.err += ErrorLine(summary);
  }
  return result;
}

}  // namespace

Text ResolvedOutputDirectory(const Text& outputDirectory, const Text& currentDirectory,
                             PathStyle style) {
  if (outputDirectory.empty() || currentDirectory.empty()) return outputDirectory;
  // "\项目" and "D:项目" name a place without the current directory; any
  // other ":" is for the name check to refuse (":" is never a second byte).
  if (RootLengthOf(outputDirectory) > 0 || outputDirectory.find(':') != Text::npos) {
    return outputDirectory;
  }
  return Normalised(Joined(currentDirectory, outputDirectory, style));
}

CliResult RunCliCommand(const CliOptions& options, CreationHosts hosts, const CalendarDate& today,
                        const PathDisplay& displayPath, const Text& currentDirectory) {
  CliResult result;
  if (options.command == CliCommand::Help) {
    result.out = CliUsage();
    return result;
  }
  if (options.command == CliCommand::Version) {
    result.out = Text("tarnwick ") + TARNWICK_VERSION + "\n";
    return result;
  }
  RegisterCache registers;
  const ProjectContext context{hosts, today, displayPath, currentDirectory, registers};
  if (!options.batchFile.empty()) return RunBatch(options, context);
  const ProjectReport report = options.command == CliCommand::Preview
                                   ? PreviewProject(options, context)
                                   : CreateProject(options, context);
  return ReportOne(options, report);
}

CliResult RunCli(const std::vector<Text>& arguments, CreationHosts hosts, const CalendarDate& today,
                 const PathDisplay& displayPath, const Text& currentDirectory) {
  const CliParseResult parsed = ParseCliArguments(arguments);
  if (!parsed.options) {
    CliResult result;
    result.status = kCliUsageError;
    result.err = ErrorLine(parsed.error + " (see tarnwick --help)");
    return result;
  }
  return RunCliCommand(*parsed.options, hosts, today, displayPath, currentDirectory);
}

}  // namespace tarnwick
