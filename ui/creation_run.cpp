#include "ui/creation_run.h"

#include "core/city_initials.h"
#include "core/folder_name.h"
#include "core/unzip.h"
#include "resources/default_template.h"
#include "settings/control_states.h"
#include "ui/main_window_description.h"

namespace tarnwick {
using namespace control_names;

CreationPlan PlanCreation(const ControlModel& window, const Text& trackedCity,
                          const Text& trackedProjectName) {
  CreationPlan plan;
  CreationRequest& request = plan.request;
  // The reads in the order of the run: date, city, the three free texts,
  // date format, slots, separator, output directory, template archive.
  request.date = window.Date(kDatePicker);
  request.city = trackedCity;
  request.projectName = trackedProjectName;
  request.clientName = window.ComboText(kClientBox);
  request.customCharacters = window.EditText(kCustomCharactersBox);
  request.disciplineName = window.ComboText(kDisciplineBox);
  request.dateFormat = DateStampFormatAt(window.Selection(kDateFormatBox));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    request.slotKinds[slot] = ElementKindAt(window.Selection(kSlotBoxes[slot]));
  }
  request.separator = window.EditText(kSeparatorBox);
  request.outputDirectory = window.EditText(kOutputDirectoryBox);
  request.templateArchivePath = window.EditText(kTemplateArchiveBox);

  // Derived on a copy: the tracked city changes only when the run goes ahead.
  plan.halfWidthCity = trackedCity;
  plan.values = DeriveNamingValues(request, plan.halfWidthCity);
  plan.folderName = ComposeFolderName(plan.values, request.slotKinds, request.separator);
  plan.folderPath = request.outputDirectory + "\\" + plan.folderName;

  if (request.outputDirectory.empty()) {
    plan.refusal = kMissingOutputDirectoryMessage;
  } else if (plan.folderName.empty()) {
    plan.refusal = kEmptyFolderNameMessage;
  }
  return plan;
}

CreationOutcome RunCreation(ControlModel& window, HostServices& host, Text& trackedCity,
                            const Text& trackedProjectName, const CreationRunOptions& options) {
  const CreationPlan plan = PlanCreation(window, trackedCity, trackedProjectName);
  CreationOutcome outcome;
  outcome.folderName = plan.folderName;
  outcome.folderPath = plan.folderPath;
  if (!plan.refusal.empty()) {
    window.ShowMessage(plan.refusal, MessageKind::Warning);
    return outcome;
  }
  trackedCity = plan.halfWidthCity;

  // The built-in archive is rewritten on every run, own template or not.
  const Text defaultArchivePath =
      host.SpecialFolderPath(SpecialFolder::Documents) + kDefaultArchiveName;
  host.WriteFileBytes(defaultArchivePath, Bytes(DefaultTemplateArchive));

  // The output directory usually exists already, and the project folder may:
  // neither failure stops the run, the extraction fills an existing folder.
  host.MakeDirectory(plan.request.outputDirectory);
  Text reason;
  if (!host.MakeDirectory(plan.folderPath)) reason = host.LastErrorMessage();

  const Text& ownArchive = plan.request.templateArchivePath;
  outcome.archivePath = ownArchive.empty() ? defaultArchivePath : ownArchive;
  const int extracted = UnzipTo(host, outcome.archivePath, plan.folderPath);

  if (!host.IsDirectory(plan.folderPath)) {
    if (reason.empty()) reason = host.LastErrorMessage();
    window.ShowMessage(FolderNotCreatedMessage(plan.folderPath, reason), MessageKind::Error);
    outcome.status = CreationStatus::FolderNotCreated;
    return outcome;
  }
  outcome.status = CreationStatus::Created;
  if (extracted != 1) {
    window.ShowMessage(TemplateFailedMessage(outcome.archivePath), MessageKind::Error);
    outcome.status = CreationStatus::TemplateFailed;
  }

  if (options.createShortcut) {
    host.CreateShortcut(host.SpecialFolderPath(SpecialFolder::Desktop) + plan.folderName,
                        plan.folderPath);
  }
  if (options.openFileManager) {
    host.LaunchCommand(FileManagerCommandOf(plan.folderPath), false, ShowMode::Normal);
  }
  if (options.storeSettings) StoreSettingsIn(host, window, options.settingsPath);
  // Destroyed, not closed: the closing handler would store the settings again.
  window.Destroy();
  return outcome;
}

Text FolderNotCreatedMessage(const Text& folderPath, const Text& reason) {
  return "无法创建项目文件夹：" + folderPath + "（" + reason + "）";
}

Text TemplateFailedMessage(const Text& archivePath) {
  return "模板未能完整解压到项目文件夹：" + archivePath;
}

Text FileManagerCommandOf(const Text& folderPath) { return "explorer.exe \"" + folderPath + "\""; }

}  // namespace tarnwick
