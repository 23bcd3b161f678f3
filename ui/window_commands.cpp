/*
 * Implements the main window's small commands as free functions over the control model and host
 * services, plus MainWindowCommands, which turns each window event into a command through the
 * event bindings of the main window description. HandleEvent runs the bound command first. It then
 * refreshes the name line from the tracked city and project name, unless the window is about to
 * close or a creation run is still going. Commands without a body of their own here fall through
 * to the handlers given to SetHandler. A create press runs whole at once when no background work
 * is set, and otherwise starts one run whose end refreshes the name line again.
 */
#include "ui/window_commands.h"

#include "core/naming/name_check.h"
#include "core/text/path.h"
#include "host/path_style.h"
#include "settings/control_states.h"
#include "ui/creation_press.h"
#include "ui/name_line.h"

namespace tarnwick {

using namespace control_names;

void BrowseOutputDirectory(ControlModel& window, FileHost& files, ShellHost& shell) {
  const Text current = window.EditText(kOutputDirectoryBox);
  // The box text is offered as the start folder only when it is non-empty, passes the
  // output-directory check and names an existing directory; otherwise the browser gets an empty
  // start folder.
  const bool startsThere = !current.empty() &&
                           OutputDirectoryProblem(current, kHostPathStyle).empty() &&
                           files.IsDirectory(current);
  const HostText folder =
      shell.PickFolder(kOutputDirectoryBrowserTitle, startsThere ? current : HostText());
  if (!folder.empty()) window.SetEditText(kOutputDirectoryBox, folder);
}

namespace {

// The folder that holds a path's last name: "D:\模板" for "D:\模板\a.zip"
// or "D:\模板\住宅\", "D:\" for "D:\a.zip"; empty when the path has no
// folder or is only a root.
Text FolderHolding(TextView path) {
  return RootLengthOf(path) == path.size() ? Text() : ParentOf(path);
}

}  // namespace

Text TemplateDialogFolder(const ControlModel& window, FileHost& files, SystemHost& system) {
  // The dialog's last chosen file wins, and the template box text is used only while that file
  // name is still empty.
  Text chosen = window.DialogFileName(kTemplateArchiveDialog);
  if (chosen.empty()) chosen = window.EditText(kTemplateBox);
  Text folder = FolderHolding(chosen);
  // These are the same three checks as in BrowseOutputDirectory; if any one fails, the dialog
  // starts in the Documents folder.
  if (!folder.empty() && OutputDirectoryProblem(folder, kHostPathStyle).empty() &&
      files.IsDirectory(folder)) {
    return folder;
  }
  return system.SpecialFolderPath(SpecialFolder::Documents);
}

void BrowseTemplate(ControlModel& window, FileHost& files, ShellHost& shell, SystemHost& system) {
  const ControlDescription* dialog = FindControl(MainWindowDescription(), kTemplateArchiveDialog);
  // If the description has no entry for the dialog, the filter is empty; the title is always left
  // empty.
  const OpenFileDialogSetup setup{.title = {},
                                  .filter = dialog ? dialog->dialogFilter : "",
                                  .fileName = window.DialogFileName(kTemplateArchiveDialog),
                                  .initialFolder = TemplateDialogFolder(window, files, system)};
  const std::optional<HostText> chosen = shell.PickOpenFile(setup);
  // A cancelled dialog yields no value, so neither the dialog's file name nor the box is touched.
  if (!chosen) return;
  window.SetDialogFileName(kTemplateArchiveDialog, *chosen);
  window.SetEditText(kTemplateBox, *chosen);
}

Text ListEntryRefusal(TextView box, TextView text) {
  if (IsEmptyOrBlank(text)) {
    return Text(box) + "为空：请先在框中输入要添加的名称，再按“+”。";
  }
  // The five pieces are checked one after another, and any of them gives the same message.
  for (const char* piece : {kFieldDelimiter, kItemDelimiter, kQuoteMarker, "\r", "\n"}) {
    if (FindInText(text, piece) != TextView::npos) {
      return Text(box) +
             "不能包含 \"<|>\"、\"<||>\"、\"#引号\" 或换行：这样的名称保存后无法原样读回。";
    }
  }
  return {};
}

void AddListEntry(ControlModel& window, TextView box) {
  const Text text = window.ComboText(box);
  const Text refusal = ListEntryRefusal(box, text);
  if (!refusal.empty()) {
    window.ShowMessage(refusal, MessageKind::Warning);
    return;
  }
  // The duplicate check compares the exact text against every item; the first match is selected
  // and reported, and nothing is added.
  for (int i = 0; i < window.ItemCount(box); ++i) {
    if (window.ItemText(box, i) == text) {
      window.SetSelection(box, i);
      window.ShowMessage(Text(box) + "中已有“" + text + "”，没有重复添加，已选中它。",
                         MessageKind::Warning);
      return;
    }
  }
  window.AddItem(box, text, 0);
}

void RemoveSelectedEntry(ControlModel& window, TextView box) {
  const int selected = window.Selection(box);
  // A negative selection means nothing is selected, so the list and the text field both stay as
  // they are.
  if (selected < 0) return;
  window.RemoveItem(box, selected);
  // The text of the entry taken away would still go into the next name.
  window.SetComboText(box, "");
}

void CloseMainWindow(ControlModel& window, FileHost& files, SystemHost& system) {
  const SettingsStoreResult stored = StoreSettings(files, system, window);
  // Only a message follows a failed store; the close itself is never stopped here.
  if (!stored.Stored()) window.ShowMessage(StoreFailureMessage(stored), MessageKind::Error);
}

void PrepareMainWindow(ControlModel& window, FileHost& files, SystemHost& system,
                       const std::function<void()>& showPromotionPicture) {
  if (showPromotionPicture) showPromotionPicture();
  window.SetWidth(kCollapsedWidth);
  const SettingsRestoreResult restored = RestoreSettings(files, system, window);
  if (!restored.Usable()) window.ShowMessage(RestoreFailureMessage(restored), MessageKind::Warning);
}

MainWindowCommands::MainWindowCommands(ControlModel& window, HostServices& host)
    : window_(window), host_(host), nameLine_(window, host) {}

void MainWindowCommands::Listen() {
  window_.SetEventListener(
      [this](TextView controlName, ControlEvent event) { HandleEvent(controlName, event); });
}

void MainWindowCommands::HandleEvent(TextView controlName, ControlEvent event) {
  const EventBinding* binding = FindEventBinding(MainWindowDescription(), controlName, event);
  // An event with no binding still reaches the name-line update below.
  if (binding != nullptr) Run(binding->command, controlName, binding->target);
  // Any event may have changed an input (a dialog, a list entry, typing):
  // the name line follows, while the window is there. Not while a press
  // makes its project: the line would call the folder it is making one
  // that was there already; it follows again when the run has ended.
  if (event != ControlEvent::WindowCanBeClosed && !Creating()) {
    nameLine_.Update(tracked_.city, tracked_.projectName);
  }
}

void MainWindowCommands::SetHandler(Command command, std::function<void()> handler) {
  handlers_[command] = std::move(handler);
}

void MainWindowCommands::SetPromotionPictureStep(std::function<void()> step) {
  promotionPictureStep_ = std::move(step);
}

void MainWindowCommands::Run(Command command, TextView controlName, TextView target) {
  switch (command) {
    case Command::DoNothing:
      return;
    case Command::PrepareMainWindow:
      // host_ serves as both the file host and the system host.
      PrepareMainWindow(window_, host_, host_, promotionPictureStep_);
      return;
    case Command::CloseMainWindow:
      // What a press is making is made whole before the window goes.
      if (creation_) creation_->EndWithTheWindow();
      CloseMainWindow(window_, host_, host_);
      return;
    case Command::ToggleSettingsPanel:
      ToggleSettingsPanel(window_);
      return;
    case Command::BrowseOutputDirectory:
      BrowseOutputDirectory(window_, host_, host_);
      return;
    case Command::BrowseTemplate:
      BrowseTemplate(window_, host_, host_, host_);
      return;
    case Command::AddListEntry:
      AddListEntry(window_, target);
      return;
    case Command::RemoveSelectedEntry:
      RemoveSelectedEntry(window_, target);
      return;
    case Command::TrackCity:
      // The edit text of the control that raised the event is copied, so the name-line update
      // right after this command already sees it.
      tracked_.city = window_.EditText(controlName);
      return;
    case Command::TrackProjectName:
      tracked_.projectName = window_.EditText(controlName);
      return;
    case Command::RunCreation:
      PressCreate();
      return;
    case Command::ShowTextAsToolTip:
      window_.SetToolTip(controlName, window_.EditText(controlName));
      return;
    case Command::ResetSettings:
    case Command::ImportSettings:
      // Both end the program for its restart: not while a run makes a
      // project.
      if (Creating()) return;
      // Falls through to the handler lookup below; with no handler set, nothing happens.
      break;
    case Command::ExportSettings:
    case Command::OpenPromotionLink:
    case Command::SwitchShellVerb:
      break;
  }
  // A handler may replace the handlers; the call runs on a copy.
  const auto handler = handlers_.find(command);
  if (handler != handlers_.end() && handler->second) {
    const std::function<void()> run = handler->second;
    run();
  }
}

void MainWindowCommands::PressCreate() {
  // Without background work the run completes inside this call and creation_ stays unset, so
  // Creating() stays false.
  if (work_ == nullptr) {
    RunCreation(window_, HostsOf(host_), tracked_.city, tracked_.projectName);
    return;
  }
  // A press while a run is still going is ignored; once that run has ended, a new press replaces
  // creation_.
  if (creation_ && creation_->Running()) return;
  creation_ = StartCreation(
      window_, HostsOf(host_), *work_, tracked_.city, tracked_.projectName,
      [this](const CreationOutcome&) { nameLine_.Update(tracked_.city, tracked_.projectName); });
}

}  // namespace tarnwick
