#include "ui/creation_run.h"

#include <condition_variable>
#include <mutex>

#include "core/naming/city_initials.h"
#include "core/naming/folder_name.h"
#include "core/naming/name_check.h"
#include "core/templates/folder_template.h"
#include "core/templates/listed_template.h"
#include "core/templates/template_fill.h"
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
  // Only this one is shown: nothing else matters without a project folder.
  void ReplaceAllWith(const Text& message) {
    outcome_.messages.clear();
    shown_ = 0;
    Add(message);
  }

 private:
  CreationOutcome& outcome_;
  MessageKind kind_ = MessageKind::Information;
  std::size_t shown_ = 0;
};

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

// Why the user's template cannot serve, as far as a look at it tells: a
// template that is missing, not a ZIP archive (its directory is read), or
// a folder whose own listing fails. The run reads the whole template; this
// look stays cheap enough for every keystroke, also on a file server.
Text TemplateRefusal(HostServices& host, const Text& templatePath) {
  if (templatePath.empty()) return {};
  if (host.IsDirectory(templatePath)) {
    if (host.ListDirectory(templatePath)) return {};
    TemplateListing unreadable;
    unreadable.status = TemplateFillStatus::TemplateUnreadable;
    unreadable.reason = host.LastErrorMessage();
    return TemplateListingProblem(unreadable, templatePath);
  }
  return TemplateListingProblem(ListTemplate(host, templatePath, {}), templatePath);
}

enum class TemplateLook { Cheap, LeftToTheRun };

// The run reads the whole template itself: the name line's look at it
// would read an archive's directory a second time.
CreationPlan CompletePlanFor(CreationPlan plan, HostServices& host, TemplateLook look) {
  PutNextNumberInto(plan, host);
  if (plan.refusal.empty()) plan.refusal = PlacementRefusal(host, plan);
  if (plan.refusal.empty() && look == TemplateLook::Cheap) {
    plan.refusal = TemplateRefusal(host, plan.request.templateArchivePath);
  }
  if (plan.refusal.empty()) plan.similar = SimilarProjectsOf(plan, host);
  return plan;
}

// One run, step by step in the order the user sees them. The steps before
// the claim refuse without writing anything; after it, every step that
// fails is told and the run goes on while there is a project folder.
class CreationRun {
 public:
  // `plan` as read from the window, not yet completed by the host.
  CreationRun(ControlModel& window, HostServices& host, const CreationRunOptions& options,
              CreationPlan plan)
      : window_(window),
        host_(host),
        options_(options),
        plan_(std::move(plan)),
        messages_(outcome_) {}

  // The steps run in this order; those named "OnHost" touch no window and
  // may run on any thread, the others run on the window's.

  // Before anything is made: the plan completed (the next number, what
  // stands where the folder would go, similar projects) and the user's
  // template read whole.
  void CheckOnHost() {
    plan_ = CompletePlanFor(std::move(plan_), host_, TemplateLook::LeftToTheRun);
    outcome_.folderName = plan_.folderName;
    outcome_.folderPath = plan_.folderPath;
    // Fields in the template's entry names take this run's values.
    fill_.fields = TemplateFieldValuesOf(plan_.values, plan_.folderName);
    fill_.nameProblem = &NameComponentProblem;
    if (plan_.refusal.empty()) ListOwnTemplate();
  }

  // Whether the run goes on: no refusal, and a yes to the question about
  // similar projects when there are any.
  bool Agreed() { return NotRefused() && TemplateUsable() && SimilarAccepted(); }

  // The project folder claimed, made and filled, and its shortcut placed.
  void MakeOnHost() {
    if (!FolderClaimed()) return;
    PrepareBuiltInTemplate();
    MakeFolder();
    FillFolder();
    if (!FolderThere()) return;
    TellOfFolder();
    PutShortcutOnDesktop();
  }

  // What the making found told, the settings stored, the folder opened and
  // the window's end.
  CreationOutcome Finish(Text& trackedCity) {
    if (!claimRefusal_.empty()) {
      window_.ShowMessage(claimRefusal_, MessageKind::Warning);
      return outcome_;
    }
    trackedCity = plan_.halfWidthCity;
    if (outcome_.status == CreationStatus::FolderNotCreated) {
      messages_.ShowIn(window_);
      return outcome_;
    }
    StoreSettings();
    ShowMessagesThenOpenFolder();
    // Destroyed, not closed: the closing handler would store the settings again.
    window_.Destroy();
    return outcome_;
  }

  const CreationOutcome& outcome() const { return outcome_; }

 private:
  const Text& OwnTemplate() const { return plan_.request.templateArchivePath; }

  // A refused name or place.
  bool NotRefused() {
    if (plan_.refusal.empty()) return true;
    window_.ShowMessage(plan_.refusal, MessageKind::Warning);
    return false;
  }

  // A project that may be there under another name is made again only
  // when the user says so.
  bool SimilarAccepted() {
    outcome_.similar = plan_.similar;
    return plan_.similar.empty() || window_.AskYesNo(SimilarProjectsQuestion(plan_));
  }

  // The user's template is read whole before the project folder is made: a
  // template that is missing, not an archive or a folder that cannot be
  // listed, and a field value that makes an entry's name unusable, refuse
  // the run as a bad folder name does.
  void ListOwnTemplate() {
    if (OwnTemplate().empty()) return;
    ownTemplate_ = std::make_unique<ListedTemplate>(host_, OwnTemplate());
    const TemplateListing listing = ownTemplate_->Listing(fill_, plan_.folderPath);
    templateRefusal_ = TemplateListingProblem(listing, OwnTemplate());
    for (const TemplateListEntry& entry : listing.entries) {
      if (!templateRefusal_.empty()) break;
      if (entry.causedByField) templateRefusal_ = FieldSpoilsNameMessage(entry.path, entry.problem);
    }
  }

  bool TemplateUsable() {
    if (templateRefusal_.empty()) return true;
    window_.ShowMessage(templateRefusal_, MessageKind::Warning);
    return false;
  }

  // A numbered or recorded project's folder is made under the register's
  // lock before anything else is written: when the register refuses,
  // nothing is.
  bool FolderClaimed() {
    claim_ = ClaimProjectFolder(host_, plan_, options_.givenNumber);
    if (!claim_) return true;
    outcome_.number = claim_->number;
    outcome_.folderName = plan_.folderName;
    outcome_.folderPath = plan_.folderPath;
    if (claim_->status != ClaimStatus::Created && claim_->status != ClaimStatus::FolderExisted) {
      outcome_.status = claim_->status == ClaimStatus::FolderNotCreated
                            ? CreationStatus::FolderNotCreated
                            : CreationStatus::Refused;
      outcome_.messages.push_back(claim_->message);
      claimRefusal_ = claim_->message;
      return false;
    }
    outcome_.recorded = claim_->rowWritten;
    // The claim may have taken another number than the plan showed.
    fill_.fields = TemplateFieldValuesOf(plan_.values, plan_.folderName);
    return true;
  }

  // The built-in archive is kept in Documents; without a Documents folder
  // it is not written anywhere (least of all the current directory).
  void PrepareBuiltInTemplate() {
    documents_ = host_.SpecialFolderPath(SpecialFolder::Documents);
    if (documents_.empty()) return;
    builtInPath_ = documents_ + kDefaultArchiveName;
    builtInReady_ = PrepareBuiltInArchive(host_, builtInPath_);
  }

  // The output directory usually exists already; a missing parent is made
  // by the fill below.
  void MakeFolder() {
    outcome_.folderExisted =
        claim_ ? claim_->status == ClaimStatus::FolderExisted : host_.IsDirectory(plan_.folderPath);
    host_.MakeDirectory(plan_.request.outputDirectory);
    if (!claim_ && !outcome_.folderExisted && !host_.MakeDirectory(plan_.folderPath)) {
      folderReason_ = host_.LastErrorMessage();
    }
  }

  void FillFolder() {
    outcome_.archivePath = OwnTemplate().empty() ? builtInPath_ : OwnTemplate();
    if (OwnTemplate().empty() && documents_.empty()) {
      messages_.Add(NoDocumentsForBuiltInTemplateMessage());
      return;
    }
    if (OwnTemplate().empty() && !builtInReady_ && !host_.FileExists(builtInPath_)) {
      messages_.Add(BuiltInTemplateNotWrittenMessage(builtInPath_, host_.LastErrorMessage()));
      return;
    }
    fill_.addOnly = outcome_.folderExisted;
    // Not even a file that appears in the new folder while it is filled.
    fill_.neverReplace = true;
    // The user's template was listed before anything was made; it is
    // planned again, in memory, for the values the claim settled.
    std::optional<TemplatePlan> ownPlan;
    if (!OwnTemplate().empty()) ownPlan = ownTemplate_->PlanFor(fill_, plan_.folderPath);
    const std::size_t longestUnits =
        ownPlan ? ownPlan->longestPathUnits
                : ListTemplateArchive(DefaultTemplateArchive, fill_).longestPathUnits;
    // Explorer and many programs cannot open such a path: the user hears
    // of it, the run goes on.
    const std::size_t longest = Utf16LengthOf(plan_.folderPath) + 1 + longestUnits;
    if (longestUnits != 0 && longest > kMaxUsualPathUnits) messages_.Note(LongPathNote(longest));
    const TemplateFillResult fill =
        ownPlan ? ownTemplate_->Fill(*ownPlan, plan_.folderPath, fill_)
                : FillFromTemplate(host_, outcome_.archivePath, plan_.folderPath, fill_);
    outcome_.entriesAdded = fill.added;
    outcome_.entriesKept = fill.kept;
    templateDone_ = fill.ok();
    const Text problem = TemplateProblemMessage(fill, outcome_.archivePath);
    if (!problem.empty()) messages_.Add(problem);
    const Text notFilled = FieldsNotFilledMessage(fill);
    if (!notFilled.empty()) messages_.Add(notFilled);
    if (fill.status == TemplateFillStatus::TargetNotCreated && folderReason_.empty()) {
      folderReason_ = fill.reason;
    }
  }

  bool FolderThere() {
    if (host_.IsDirectory(plan_.folderPath)) {
      outcome_.status = templateDone_ ? CreationStatus::Created : CreationStatus::TemplateFailed;
      return true;
    }
    if (folderReason_.empty()) folderReason_ = host_.LastErrorMessage();
    messages_.ReplaceAllWith(FolderNotCreatedMessage(plan_.folderPath, folderReason_));
    outcome_.status = CreationStatus::FolderNotCreated;
    return false;
  }

  void TellOfFolder() {
    if (outcome_.folderExisted) {
      messages_.Note(
          FolderCompletedNote(plan_.folderPath, outcome_.entriesAdded, outcome_.entriesKept));
    }
    if (!claim_) return;
    // A row that could not be written is told; the project is there.
    if (!claim_->message.empty()) messages_.Add(claim_->message);
    const Text note = NumberTakenNote(*claim_, plan_);
    if (!note.empty()) messages_.Note(note);
  }

  void PutShortcutOnDesktop() {
    if (!options_.createShortcut) return;
    const Text desktop = host_.SpecialFolderPath(SpecialFolder::Desktop);
    outcome_.shortcutFailed = true;
    if (desktop.empty()) {
      messages_.Add(NoDesktopMessage());
      return;
    }
    const ShortcutPlacement shortcut =
        PlaceShortcut(host_, desktop, plan_.folderName, plan_.folderPath);
    outcome_.shortcutFailed = shortcut.status == ShortcutPlacement::Status::Failed;
    if (outcome_.shortcutFailed) {
      messages_.Add(ShortcutFailedMessage(shortcut.linkPath, shortcut.reason));
    } else if (shortcut.status == ShortcutPlacement::Status::Created &&
               shortcut.linkPath != desktop + plan_.folderName) {
      messages_.Note(
          ShortcutRenamedNote(plan_.folderName, shortcut.linkPath.substr(desktop.size())));
    }
  }

  void StoreSettings() {
    if (!options_.storeSettings) return;
    if (options_.settingsPath.empty() && documents_.empty()) {
      outcome_.settingsFailed = true;
      messages_.Add(NoDocumentsForSettingsMessage());
      return;
    }
    const SettingsStoreResult stored = StoreSettingsIn(host_, window_, options_.settingsPath);
    if (!stored.Stored()) {
      outcome_.settingsFailed = true;
      messages_.Add(StoreFailureMessage(stored));
    }
  }

  // What there is to tell comes before the folder's window, which would
  // cover a message box shown after it.
  void ShowMessagesThenOpenFolder() {
    messages_.ShowIn(window_);
    if (options_.openFileManager &&
        !host_.LaunchCommand(FileManagerCommandOf(plan_.folderPath), false, ShowMode::Normal)) {
      outcome_.fileManagerFailed = true;
      messages_.Add(FileManagerFailedMessage(plan_.folderPath));
      messages_.ShowIn(window_);
    }
  }

  ControlModel& window_;
  HostServices& host_;
  const CreationRunOptions& options_;
  CreationPlan plan_;
  CreationOutcome outcome_;
  RunMessages messages_;
  TemplateFillOptions fill_;
  std::unique_ptr<ListedTemplate> ownTemplate_;
  std::optional<NumberClaim> claim_;
  Text documents_;
  Text builtInPath_;
  bool builtInReady_ = false;
  // Why the project folder could not be made, as the system says.
  Text folderReason_;
  bool templateDone_ = false;
  // Why the run stops, found off the window's thread and told on it.
  Text templateRefusal_;
  Text claimRefusal_;
};

}  // namespace

CreationOutcome RunCreation(ControlModel& window, HostServices& host, Text& trackedCity,
                            const Text& trackedProjectName, const CreationRunOptions& options) {
  CreationRun run(window, host, options, PlanCreation(window, trackedCity, trackedProjectName));
  run.CheckOnHost();
  if (!run.Agreed()) return run.outcome();
  run.MakeOnHost();
  return run.Finish(trackedCity);
}

namespace {

class CreationInBackground final : public CreationInProgress,
                                   public std::enable_shared_from_this<CreationInBackground> {
 public:
  CreationInBackground(ControlModel& window, HostServices& host, BackgroundWork& work,
                       Text& trackedCity, const Text& trackedProjectName,
                       std::function<void(const CreationOutcome&)> finished)
      : work_(work),
        trackedCity_(trackedCity),
        finished_(std::move(finished)),
        run_(window, host, options_, PlanCreation(window, trackedCity, trackedProjectName)) {}

  void Start() { OffTheWindowsThread(&CreationRun::CheckOnHost, &CreationInBackground::Checked); }

  bool Running() const override { return running_; }

  void EndWithTheWindow() override {
    running_ = false;
    std::unique_lock<std::mutex> lock(mutex_);
    abandoned_ = true;
    stepEnded_.wait(lock, [this] { return !stepRunning_; });
  }

 private:
  using RunStep = void (CreationRun::*)();
  using WindowStep = void (CreationInBackground::*)();

  // Runs `step` on a worker, then `then` on the window's thread while the
  // run goes on. A step that no worker took (none to be had) runs here.
  void OffTheWindowsThread(RunStep step, WindowStep then) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stepRan_ = false;
    }
    const std::shared_ptr<CreationInBackground> self = shared_from_this();
    work_.Run(
        [self, step] {
          {
            const std::lock_guard<std::mutex> lock(self->mutex_);
            if (self->abandoned_) return Bytes();
            self->stepRunning_ = true;
          }
          (self->run_.*step)();
          const std::lock_guard<std::mutex> lock(self->mutex_);
          self->stepRunning_ = false;
          self->stepRan_ = true;
          self->stepEnded_.notify_all();
          return Bytes();
        },
        [self, step, then](const Bytes&) {
          if (!self->running_) return;
          bool ran = false;
          {
            const std::lock_guard<std::mutex> lock(self->mutex_);
            ran = self->stepRan_;
          }
          if (!ran) (self->run_.*step)();
          ((*self).*then)();
        });
  }

  void Checked() {
    if (!run_.Agreed()) {
      End(run_.outcome());
      return;
    }
    OffTheWindowsThread(&CreationRun::MakeOnHost, &CreationInBackground::Made);
  }

  void Made() { End(run_.Finish(trackedCity_)); }

  void End(const CreationOutcome& outcome) {
    running_ = false;
    if (finished_) finished_(outcome);
  }

  BackgroundWork& work_;
  Text& trackedCity_;
  const std::function<void(const CreationOutcome&)> finished_;
  const CreationRunOptions options_;
  CreationRun run_;
  bool running_ = true;  // the window's thread's
  std::mutex mutex_;
  std::condition_variable stepEnded_;
  bool abandoned_ = false;    // the window has ended the run
  bool stepRunning_ = false;  // a worker runs a step
  bool stepRan_ = false;      // the last step has run on a worker
};

}  // namespace

std::shared_ptr<CreationInProgress> StartCreation(
    ControlModel& window, HostServices& host, BackgroundWork& work, Text& trackedCity,
    const Text& trackedProjectName, std::function<void(const CreationOutcome&)> finished) {
  auto run = std::make_shared<CreationInBackground>(window, host, work, trackedCity,
                                                    trackedProjectName, std::move(finished));
  run->Start();
  return run;
}

CreationPlan PlanCreation(const ControlModel& window, HostServices& host, const Text& trackedCity,
                          const Text& trackedProjectName) {
  return CompletePlan(PlanCreation(window, trackedCity, trackedProjectName), host);
}

CreationPlan CompletePlan(CreationPlan plan, HostServices& host) {
  return CompletePlanFor(std::move(plan), host, TemplateLook::Cheap);
}

Text FileManagerCommandOf(const Text& folderPath) { return "explorer.exe \"" + folderPath + "\""; }

}  // namespace tarnwick
