#include "ui/creation_run.h"

#include "core/city_initials.h"
#include "core/folder_name.h"
#include "core/folder_template.h"
#include "core/name_check.h"
#include "core/template_fill.h"
#include "resources/default_template.h"
#include "settings/control_states.h"
#include "ui/desktop_shortcut.h"
#include "ui/main_window_description.h"
#include "ui/message_text.h"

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
  request.numberFormat = window.EditText(kNumberFormatBox);
  request.recordEveryCreation = window.IsChecked(kRegisterCheckBox);

  // Derived on a copy: the tracked city changes only when the run goes ahead.
  plan.halfWidthCity = trackedCity;
  plan.values = DeriveNamingValues(request, plan.halfWidthCity);
  plan.number = PlanNumber(request, plan.values.date);
  if (plan.number.series) plan.values.projectNumber = NumberText(*plan.number.series, 1);
  ComposeNameOf(plan);
  return plan;
}

void ComposeNameOf(CreationPlan& plan) {
  const CreationRequest& request = plan.request;
  plan.folderName = ComposeFolderName(plan.values, request.slotKinds, request.separator);
  plan.folderPath = request.outputDirectory + "\\" + plan.folderName;
  plan.refusal = OutputDirectoryProblem(request.outputDirectory, kHostPathStyle);
  if (plan.refusal.empty()) plan.refusal = plan.number.problem;
  if (plan.refusal.empty()) {
    plan.refusal =
        FolderNameProblem(plan.folderName, plan.values, request.slotKinds, request.separator);
  }
}

namespace {

Text CountText(int count) { return NumberToText(count); }

// The run's notes for the user, shown together when the run ends.
class RunMessages {
 public:
  explicit RunMessages(CreationOutcome& outcome) : outcome_(outcome) {}
  // A step that failed or was skipped.
  void Add(const Text& message) {
    outcome_.messages.push_back(message);
    kind_ = MessageKind::Error;
  }
  // Something the user should know of a step that went well.
  void Note(const Text& message) { outcome_.messages.push_back(message); }
  // Shows the messages not shown yet, together in one box.
  void ShowIn(ControlModel& window) {
    if (shown_ == outcome_.messages.size()) return;
    Text text;
    for (; shown_ < outcome_.messages.size(); ++shown_) {
      if (!text.empty()) text += "\n\n";
      text += outcome_.messages[shown_];
    }
    window.ShowMessage(WrappedForMessage(text), kind_);
    kind_ = MessageKind::Information;
  }

 private:
  CreationOutcome& outcome_;
  MessageKind kind_ = MessageKind::Information;
  std::size_t shown_ = 0;
};

// Explorer and many programs cannot open a path of more than 259
// characters: the user hears of it, the run goes on.
void WarnOfLongPaths(RunMessages& messages, const Text& folderPath,
                     const TemplateListing& listing) {
  const std::size_t longest = Utf16LengthOf(folderPath) + 1 + listing.longestPathUnits;
  if (listing.longestPathUnits == 0 || longest <= kMaxUsualPathUnits) return;
  messages.Note("注意：项目文件夹中最长的路径有 " +
                NumberToText(static_cast<std::int64_t>(longest)) +
                " 个字符，超过 259 个字符的路径在资源管理器和许多程序中无法打开。"
                "可以选择更短的生成路径或名称。");
}

// Writes the built-in archive to the Documents folder unless the same bytes
// are there already; a reader (another instance) never sees a partial file.
bool PrepareBuiltInArchive(HostServices& host, const Text& path) {
  const Bytes archive(DefaultTemplateArchive);
  if (const std::optional<Bytes> present = host.ReadFileBytes(path)) {
    if (*present == archive) return true;
  }
  return host.ReplaceFileAtomically(path, archive);
}

// Why a plan that composed well cannot be carried out where it would be;
// empty when nothing stands in the way.
Text PlacementRefusal(HostServices& host, const CreationPlan& plan) {
  if (!host.IsDirectory(plan.folderPath) && host.FileExists(plan.folderPath)) {
    return "生成路径中已有同名的文件，不能创建项目文件夹：" + ShortenedPath(plan.folderPath);
  }
  const Text& ownTemplate = plan.request.templateArchivePath;
  if (!ownTemplate.empty() && host.IsDirectory(ownTemplate) &&
      TemplateFolderHolds(host, ownTemplate, plan.folderPath)) {
    return TemplateHoldsFolderMessage(ownTemplate);
  }
  return {};
}

}  // namespace

CreationOutcome RunCreation(ControlModel& window, HostServices& host, Text& trackedCity,
                            const Text& trackedProjectName, const CreationRunOptions& options) {
  CreationPlan plan = PlanCreation(window, host, trackedCity, trackedProjectName);
  CreationOutcome outcome;
  outcome.folderName = plan.folderName;
  outcome.folderPath = plan.folderPath;
  if (!plan.refusal.empty()) {
    window.ShowMessage(plan.refusal, MessageKind::Warning);
    return outcome;
  }
  // A project that may be there under another name is made again only
  // when the user says so.
  outcome.similar = plan.similar;
  if (!plan.similar.empty() && !window.AskYesNo(SimilarProjectsQuestion(plan))) return outcome;
  // Fields in the template's entry names take this run's values; a value
  // that makes an entry's name unusable refuses the run before anything is
  // written, as a bad folder name does.
  TemplateFillOptions fillOptions;
  fillOptions.fields = TemplateFieldValuesOf(plan.values, plan.folderName);
  fillOptions.nameProblem = &NameComponentProblem;
  const Text& ownArchive = plan.request.templateArchivePath;
  TemplateListing ownListing;
  if (!ownArchive.empty()) {
    // A template that is missing, not an archive or a folder that cannot
    // be listed is refused before the project folder is made.
    ownListing = ListTemplate(host, ownArchive, fillOptions);
    const Text unusable = TemplateListingProblem(ownListing, ownArchive);
    if (!unusable.empty()) {
      window.ShowMessage(unusable, MessageKind::Warning);
      return outcome;
    }
    for (const TemplateListEntry& entry : ownListing.entries) {
      if (entry.causedByField) {
        window.ShowMessage("模板中的“" + ShortenedPath(entry.path) +
                               "”填入项目信息后不能用作名称：" + entry.problem +
                               "。请修改项目信息或模板。",
                           MessageKind::Warning);
        return outcome;
      }
    }
  }
  // A numbered or recorded project's folder is made under the register's
  // lock before anything else is written: when the register refuses,
  // nothing is.
  const std::optional<NumberClaim> claim = ClaimProjectFolder(host, plan, options.givenNumber);
  if (claim) {
    outcome.number = claim->number;
    outcome.folderName = plan.folderName;
    outcome.folderPath = plan.folderPath;
    if (claim->status != ClaimStatus::Created && claim->status != ClaimStatus::FolderExisted) {
      outcome.status = claim->status == ClaimStatus::FolderNotCreated
                           ? CreationStatus::FolderNotCreated
                           : CreationStatus::Refused;
      outcome.messages.push_back(claim->message);
      window.ShowMessage(claim->message, MessageKind::Warning);
      return outcome;
    }
    outcome.recorded = claim->rowWritten;
    fillOptions.fields = TemplateFieldValuesOf(plan.values, plan.folderName);
  }
  trackedCity = plan.halfWidthCity;
  RunMessages messages(outcome);

  // The built-in archive is kept in Documents; without a Documents folder
  // it is not written anywhere (least of all the current directory).
  const Text documents = host.SpecialFolderPath(SpecialFolder::Documents);
  Text defaultArchivePath;
  bool builtInReady = false;
  if (!documents.empty()) {
    defaultArchivePath = documents + kDefaultArchiveName;
    builtInReady = PrepareBuiltInArchive(host, defaultArchivePath);
  }

  // The output directory usually exists already; a missing parent is made
  // by the extraction below.
  outcome.folderExisted =
      claim ? claim->status == ClaimStatus::FolderExisted : host.IsDirectory(plan.folderPath);
  host.MakeDirectory(plan.request.outputDirectory);
  Text reason;
  if (!claim && !outcome.folderExisted && !host.MakeDirectory(plan.folderPath)) {
    reason = host.LastErrorMessage();
  }

  outcome.archivePath = ownArchive.empty() ? defaultArchivePath : ownArchive;
  bool templateDone = false;
  if (ownArchive.empty() && documents.empty()) {
    messages.Add("找不到“文档”文件夹，无法准备内置模板：项目文件夹未填入模板。");
  } else if (ownArchive.empty() && !builtInReady && !host.FileExists(defaultArchivePath)) {
    messages.Add("无法写入内置模板：" + ShortenedPath(defaultArchivePath) + "（" +
                 host.LastErrorMessage() + "）");
  } else {
    WarnOfLongPaths(
        messages, plan.folderPath,
        ownArchive.empty() ? ListTemplateArchive(DefaultTemplateArchive, fillOptions) : ownListing);
    fillOptions.addOnly = outcome.folderExisted;
    // Not even a file that appears in the new folder while it is filled.
    fillOptions.neverReplace = true;
    const TemplateFillResult fill =
        FillFromTemplate(host, outcome.archivePath, plan.folderPath, fillOptions);
    outcome.entriesAdded = fill.added;
    outcome.entriesKept = fill.kept;
    templateDone = fill.ok();
    const Text problem = TemplateProblemMessage(fill, outcome.archivePath);
    if (!problem.empty()) messages.Add(problem);
    if (fill.status == TemplateFillStatus::TargetNotCreated && reason.empty()) {
      reason = fill.reason;
    }
  }

  if (!host.IsDirectory(plan.folderPath)) {
    if (reason.empty()) reason = host.LastErrorMessage();
    // Nothing else matters to the user when there is no folder.
    outcome.messages.clear();
    messages.Add(FolderNotCreatedMessage(plan.folderPath, reason));
    messages.ShowIn(window);
    outcome.status = CreationStatus::FolderNotCreated;
    return outcome;
  }
  outcome.status = templateDone ? CreationStatus::Created : CreationStatus::TemplateFailed;
  if (outcome.folderExisted) {
    messages.Note("项目文件夹已存在：" + ShortenedPath(plan.folderPath) + "\n已补充模板中缺少的 " +
                  CountText(outcome.entriesAdded) + " 项，保留原有的 " +
                  CountText(outcome.entriesKept) + " 项，没有覆盖任何文件。");
  }
  if (claim) {
    // A row that could not be written is told; the project is there.
    if (!claim->message.empty()) messages.Add(claim->message);
    const Text note = NumberTakenNote(*claim, plan);
    if (!note.empty()) messages.Note(note);
  }

  if (options.createShortcut) {
    const Text desktop = host.SpecialFolderPath(SpecialFolder::Desktop);
    outcome.shortcutFailed = true;
    if (desktop.empty()) {
      messages.Add("找不到桌面文件夹：未创建快捷方式。");
    } else {
      const ShortcutPlacement shortcut =
          PlaceShortcut(host, desktop, plan.folderName, plan.folderPath);
      outcome.shortcutFailed = shortcut.status == ShortcutPlacement::Status::Failed;
      if (outcome.shortcutFailed) {
        messages.Add("无法在桌面创建快捷方式：" + ShortenedPath(shortcut.linkPath) + "（" +
                     shortcut.reason + "）");
      } else if (shortcut.status == ShortcutPlacement::Status::Created &&
                 shortcut.linkPath != desktop + plan.folderName) {
        messages.Note(
            ShortcutRenamedNote(plan.folderName, shortcut.linkPath.substr(desktop.size())));
      }
    }
  }
  if (options.storeSettings) {
    if (options.settingsPath.empty() && documents.empty()) {
      outcome.settingsFailed = true;
      messages.Add("找不到“文档”文件夹：设置未保存。");
    } else {
      const SettingsStoreResult stored = StoreSettingsIn(host, window, options.settingsPath);
      if (!stored.Stored()) {
        outcome.settingsFailed = true;
        messages.Add(StoreFailureMessage(stored));
      }
    }
  }
  // What there is to tell comes before the folder's window, which would
  // cover a message box shown after it.
  messages.ShowIn(window);
  if (options.openFileManager &&
      !host.LaunchCommand(FileManagerCommandOf(plan.folderPath), false, ShowMode::Normal)) {
    outcome.fileManagerFailed = true;
    messages.Add("无法打开文件管理器：" + ShortenedPath(plan.folderPath));
    messages.ShowIn(window);
  }
  // Destroyed, not closed: the closing handler would store the settings again.
  window.Destroy();
  return outcome;
}

Text ShortcutRenamedNote(const Text& folderName, const Text& shortcutName) {
  return "桌面上的“" + folderName +
         "”是别的文件或指向别处的快捷方式，已保留；这个项目的快捷方式名为“" + shortcutName + "”。";
}

Text FolderNotCreatedMessage(const Text& folderPath, const Text& reason) {
  return "无法创建项目文件夹：" + ShortenedPath(folderPath) + "（" + reason + "）";
}

namespace {

Text MegabytesText(std::uint64_t bytes) {
  constexpr std::uint64_t kMegabyte = std::uint64_t{1024} * 1024;
  return NumberToText(static_cast<std::int64_t>((bytes + kMegabyte - 1) / kMegabyte)) + " MB";
}

}  // namespace

CreationPlan PlanCreation(const ControlModel& window, HostServices& host, const Text& trackedCity,
                          const Text& trackedProjectName) {
  return CompletePlan(PlanCreation(window, trackedCity, trackedProjectName), host);
}

CreationPlan CompletePlan(CreationPlan plan, HostServices& host) {
  PutNextNumberInto(plan, host);
  if (plan.refusal.empty()) plan.refusal = PlacementRefusal(host, plan);
  if (plan.refusal.empty()) plan.similar = SimilarProjectsOf(plan, host);
  return plan;
}

Text TemplateHoldsFolderMessage(const Text& templateFolder) {
  return "项目文件夹不能建在模板文件夹之内（否则模板会复制到自身中）。请选择模板文件夹以外的生成路"
         "径。"
         "模板文件夹：" +
         ShortenedPath(templateFolder);
}

Text TemplateProblemMessage(const TemplateFillResult& fill, const Text& templatePath) {
  const Text shown = ShortenedPath(templatePath);
  switch (fill.status) {
    case TemplateFillStatus::Complete:
    case TemplateFillStatus::TargetNotCreated:  // told as the missing project folder
      return {};
    case TemplateFillStatus::TemplateMissing:
      return "找不到模板文件：" + shown;
    case TemplateFillStatus::TemplateNotAFile:
      return "模板不是普通文件（可能是管道或设备）：" + shown;
    case TemplateFillStatus::DoesNotFit:
      return "磁盘空间不足：模板的文件需要 " + MegabytesText(fill.neededBytes) +
             "，项目文件夹所在的磁盘只剩 " + MegabytesText(fill.freeBytes) + "。模板：" + shown;
    case TemplateFillStatus::NotAnArchive:
      return "模板文件不是 ZIP 压缩包或已损坏：" + shown +
             (fill.failedName.empty() ? Text() : "（在“" + fill.failedName + "”处）");
    case TemplateFillStatus::PartlyFilled:
      if (fill.fromFolder) {
        return "模板文件夹未完整复制：" + NumberToText(fill.refused) +
               " 项未复制（链接、特殊文件或不能用作名称），第一项是“" + fill.firstRefused +
               "”。模板文件夹：" + shown;
      }
      return "模板未完整解压：" + NumberToText(fill.refused) + " 项未解压，第一项是“" +
             fill.firstRefused + "”。模板：" + shown;
    case TemplateFillStatus::WriteFailed:
      return "写入项目文件夹时出错：" + fill.failedName + "（" + fill.reason + "）";
    case TemplateFillStatus::TemplateUnreadable:
      if (fill.failedName.empty()) {
        return "无法读取模板文件夹：" + shown + "（" + fill.reason + "）";
      }
      return "无法读取模板文件夹中的“" + fill.failedName + "”（" + fill.reason +
             "）。模板文件夹：" + shown;
    case TemplateFillStatus::TargetInsideTemplate:
      return TemplateHoldsFolderMessage(templatePath);
  }
  return "模板未能完整解压到项目文件夹：" + shown;
}

Text TemplateListingProblem(const TemplateListing& listing, const Text& templatePath) {
  if (listing.status == TemplateFillStatus::Complete) return {};
  TemplateFillResult fill;
  fill.status = listing.status;
  fill.failedName = listing.failedName;
  fill.reason = listing.reason;
  return TemplateProblemMessage(fill, templatePath);
}

Text FileManagerCommandOf(const Text& folderPath) { return "explorer.exe \"" + folderPath + "\""; }

}  // namespace tarnwick
