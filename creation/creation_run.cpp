#include "creation/creation_run.h"

#include "core/naming/name_check.h"
#include "core/templates/template_fill.h"
#include "creation/creation_run_texts.h"
#include "creation/desktop_shortcut.h"
#include "creation/plan_completion.h"
#include "resources/default_template.h"
#include "settings/control_states.h"

namespace tarnwick {
namespace {

// How messages name the built-in template when no copy of it is kept.
constexpr char kBuiltInTemplateName[] = "内置模板";

// Keeps a copy of the built-in archive in the Documents folder, for the
// user to look at or start a template of their own from, unless the same
// bytes are there already; a reader (another instance) never sees a
// partial file. The run fills from the program's own bytes, so a copy
// that cannot be written costs nothing.
void KeepBuiltInArchiveCopy(FileHost& files, const Text& path) {
  const Bytes archive(DefaultTemplateArchive);
  if (const std::optional<Bytes> present = files.ReadFileBytes(path)) {
    if (*present == archive) return;
  }
  files.ReplaceFileAtomically(path, archive);
}

}  // namespace

CreationRun::CreationRun(CreationHosts hosts, const CreationRunOptions& options, CreationPlan plan)
    : hosts_(hosts), options_(options), plan_(std::move(plan)), messages_(outcome_) {}

CreationRun::~CreationRun() = default;

void CreationRun::Check() {
  plan_ = CompletePlan(std::move(plan_), hosts_.files, TemplateLook::LeftToTheRun);
  outcome_.folderName = plan_.folderName;
  outcome_.folderPath = plan_.folderPath;
  // Fields in the template's entry names take this run's values.
  fill_.fields = TemplateFieldValuesOf(plan_.values, plan_.folderName);
  fill_.nameProblem = &NameComponentProblem;
  if (plan_.refusal.empty()) ListTemplate();
}

bool CreationRun::Agreed(const std::function<void(const Text& refusal)>& refuse,
                         const std::function<bool(const Text& question)>& ask) {
  // A refused name or place, then a template that cannot serve.
  if (!plan_.refusal.empty()) {
    refusedField_ = plan_.refusalField;
    refuse(plan_.refusal);
    return false;
  }
  if (!templateRefusal_.empty()) {
    refusedField_ = kTemplateField;
    refuse(templateRefusal_);
    return false;
  }
  // A project that may be there under another name is made again only
  // when the user says so.
  outcome_.similar = plan_.similar;
  return plan_.similar.empty() || ask(SimilarProjectsQuestion(plan_));
}

void CreationRun::Make() {
  if (!FolderClaimed()) return;
  KeepBuiltInTemplateCopy();
  MakeFolder();
  FillFolder();
  if (!FolderThere()) return;
  TellOfFolder();
  PutShortcutOnDesktop();
}

// The template is read whole before the project folder is made: the
// user's template that is missing, not an archive or a folder that cannot
// be listed, and a field value that makes an entry's name unusable, refuse
// the run as a bad folder name does. The built-in template is read from
// the program's own bytes.
void CreationRun::ListTemplate() {
  template_ = OwnTemplate().empty()
                  ? std::make_unique<ListedTemplate>(hosts_.files, DefaultTemplateArchive,
                                                     kBuiltInTemplateName)
                  : std::make_unique<ListedTemplate>(hosts_.files, OwnTemplate());
  const TemplateListing listing = template_->Listing(fill_, plan_.folderPath);
  templateRefusal_ = TemplateListingProblem(listing, TemplateShownPath());
  for (const TemplateListEntry& entry : listing.entries) {
    if (!templateRefusal_.empty()) break;
    if (entry.causedByField) templateRefusal_ = FieldSpoilsNameMessage(entry.path, entry.problem);
  }
}

// A numbered or recorded project's folder is made under the register's
// lock before anything else is written: when the register refuses,
// nothing is.
bool CreationRun::FolderClaimed() {
  claim_ = ClaimProjectFolder(hosts_.files, hosts_.system, plan_, options_.givenNumber);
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

// A copy of the built-in archive is kept in Documents, whichever template
// the run fills from; without a Documents folder it is not written anywhere (least of all the
// current directory).
void CreationRun::KeepBuiltInTemplateCopy() {
  documents_ = hosts_.system.SpecialFolderPath(SpecialFolder::Documents);
  if (documents_.empty()) return;
  builtInPath_ = documents_ + kDefaultArchiveName;
  KeepBuiltInArchiveCopy(hosts_.files, builtInPath_);
}

const Text& CreationRun::TemplateShownPath() const {
  static const Text builtInName = kBuiltInTemplateName;
  if (!OwnTemplate().empty()) return OwnTemplate();
  return builtInPath_.empty() ? builtInName : builtInPath_;
}

// The output directory usually exists already; a missing parent is made
// by the fill below.
void CreationRun::MakeFolder() {
  outcome_.folderExisted = claim_ ? claim_->status == ClaimStatus::FolderExisted
                                  : hosts_.files.IsDirectory(plan_.folderPath);
  hosts_.files.MakeDirectory(plan_.request.outputDirectory);
  if (!claim_ && !outcome_.folderExisted && !hosts_.files.MakeDirectory(plan_.folderPath)) {
    folderReason_ = hosts_.files.LastErrorMessage();
  }
}

void CreationRun::FillFolder() {
  outcome_.templatePath = OwnTemplate().empty() ? builtInPath_ : OwnTemplate();
  fill_.addOnly = outcome_.folderExisted;
  // Not even a file that appears in the new folder while it is filled.
  fill_.neverReplace = true;
  // The template was listed before anything was made; it is planned
  // again, in memory, for the values the claim settled.
  const TemplatePlan plan = template_->PlanFor(fill_, plan_.folderPath);
  // Explorer and many programs cannot open such a path: the user hears
  // of it, the run goes on.
  const std::size_t longest = Utf16LengthOf(plan_.folderPath) + 1 + plan.longestPathUnits;
  if (plan.longestPathUnits != 0 && longest > kMaxUsualPathUnits) {
    messages_.Note(LongPathNote(longest));
  }
  const TemplateFillResult fill = template_->Fill(plan, plan_.folderPath, fill_);
  outcome_.entriesAdded = fill.added;
  outcome_.entriesKept = fill.kept;
  templateDone_ = fill.ok();
  const Text problem = TemplateProblemMessage(fill, TemplateShownPath());
  if (!problem.empty()) messages_.Add(problem);
  const Text notFilled = FieldsNotFilledMessage(fill);
  if (!notFilled.empty()) messages_.Add(notFilled);
  if (fill.status == TemplateFillStatus::TargetNotCreated && folderReason_.empty()) {
    folderReason_ = fill.reason;
  }
}

bool CreationRun::FolderThere() {
  if (hosts_.files.IsDirectory(plan_.folderPath)) {
    outcome_.status = templateDone_ ? CreationStatus::Created : CreationStatus::TemplateFailed;
    return true;
  }
  if (folderReason_.empty()) folderReason_ = hosts_.files.LastErrorMessage();
  messages_.ReplaceAllWith(FolderNotCreatedMessage(plan_.folderPath, folderReason_));
  outcome_.status = CreationStatus::FolderNotCreated;
  return false;
}

void CreationRun::TellOfFolder() {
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

void CreationRun::PutShortcutOnDesktop() {
  if (!options_.createShortcut) return;
  const Text desktop = hosts_.system.SpecialFolderPath(SpecialFolder::Desktop);
  outcome_.shortcutFailed = true;
  if (desktop.empty()) {
    messages_.Add(NoDesktopMessage());
    return;
  }
  const ShortcutPlacement shortcut =
      PlaceShortcut(hosts_.files, hosts_.shell, desktop, plan_.folderName, plan_.folderPath);
  outcome_.shortcutFailed = shortcut.status == ShortcutPlacement::Status::Failed;
  if (outcome_.shortcutFailed) {
    messages_.Add(ShortcutFailedMessage(shortcut.linkPath, shortcut.reason));
  } else if (shortcut.status == ShortcutPlacement::Status::Created &&
             shortcut.linkPath != desktop + plan_.folderName) {
    messages_.Note(ShortcutRenamedNote(plan_.folderName, shortcut.linkPath.substr(desktop.size())));
  }
}

bool CreationRun::Finish(const ControlStateAccess& settings, const Teller& tell) {
  if (!claimRefusal_.empty()) {
    tell(claimRefusal_, Told::Refusal);
    return false;
  }
  if (outcome_.status == CreationStatus::FolderNotCreated) {
    TellUntold(tell);
    return false;
  }
  StoreSettings(settings);
  TellUntold(tell);
  OpenFolder();
  TellUntold(tell);
  return true;
}

void CreationRun::StoreSettings(const ControlStateAccess& settings) {
  if (!options_.storeSettings) return;
  if (options_.settingsPath.empty() && documents_.empty()) {
    outcome_.settingsFailed = true;
    messages_.Add(NoDocumentsForSettingsMessage());
    return;
  }
  const SettingsStoreResult stored =
      StoreSettingsIn(hosts_.files, hosts_.system, settings, options_.settingsPath);
  if (!stored.Stored()) {
    outcome_.settingsFailed = true;
    messages_.Add(StoreFailureMessage(stored));
  }
}

void CreationRun::OpenFolder() {
  if (options_.openFileManager &&
      !hosts_.shell.LaunchCommand(FileManagerCommandOf(plan_.folderPath), false,
                                  ShowMode::Normal)) {
    outcome_.fileManagerFailed = true;
    messages_.Add(FileManagerFailedMessage(plan_.folderPath));
  }
}

void CreationRun::TellUntold(const Teller& tell) {
  if (const std::optional<RunMessages::Untold> untold = messages_.TakeUntold()) {
    tell(untold->text, untold->failure ? Told::Failure : Told::Information);
  }
}

Text FileManagerCommandOf(const Text& folderPath) { return "explorer.exe \"" + folderPath + "\""; }

}  // namespace tarnwick
