// The small commands of the main window's controls, and the dispatcher
// that runs them for the window's events as the window's description binds
// them. They work on any realisation of the control model.
#pragma once

#include <functional>
#include <map>

#include "host/host_services.h"
#include "ui/control_model.h"
#include "ui/creation_press.h"
#include "ui/main_window_description.h"
#include "ui/name_line.h"
#include "ui/settings_panel.h"

namespace tarnwick {

// The title of the output-directory browser.
inline constexpr char kOutputDirectoryBrowserTitle[] = "路径选择";

// Asks for a folder and puts it into the output-directory box. The browser
// opens at the box's folder when that is a full path of an existing folder.
// A cancelled browser leaves the box as it was: emptying it would lose the
// user's path.
void BrowseOutputDirectory(ControlModel& window, FileHost& files, ShellHost& shell);

// Opens the template dialog pre-filled with the file chosen last, in the
// folder of TemplateDialogFolder; a chosen file becomes the dialog's file
// name and the template box's text. A cancelled dialog leaves both as they
// were.
void BrowseTemplate(ControlModel& window, FileHost& files, ShellHost& shell, SystemHost& system);
// Where the template dialog starts: the folder that holds the file chosen
// last or, before a first pick, the template in the template box (a ZIP
// file or a template folder), when that folder exists; otherwise the
// Documents folder (never the program's own folder).
Text TemplateDialogFolder(const ControlModel& window, FileHost& files, SystemHost& system);

// Appends the text of the box's text field as an item with the number 0;
// text field and selection stay. An empty or blank text, and a text that
// the settings file cannot give back as it is (it holds a list delimiter,
// the quote marker or a line break), are refused with a message saying
// why. A text already in the list is not added again: the item is
// selected and a message says so.
void AddListEntry(ControlModel& window, TextView box);

// Why a text cannot be added to the box as an entry (empty, blank or not
// storable), or empty when it can.
Text ListEntryRefusal(TextView box, TextView text);

// Removes the box's selected item and empties the box's text field;
// nothing when none is selected.
void RemoveSelectedEntry(ControlModel& window, TextView box);

// The window is about to close: stores the settings; a failed store is
// told with a message naming the file, and the window closes all the same.
void CloseMainWindow(ControlModel& window, FileHost& files, SystemHost& system);

// The window has been created and is not yet shown: shows the promotion
// picture (when a step for it is given), collapses the window and restores
// the settings; a settings file that is there but cannot be used is told,
// and the window keeps its own states.
void PrepareMainWindow(ControlModel& window, FileHost& files, SystemHost& system,
                       const std::function<void()>& showPromotionPicture = {});

// The program-wide values the commands keep besides the controls: the
// project city and project name as last typed or written.
struct TrackedValues {
  Text city;
  Text projectName;
};

// Runs what the main window's description binds to each event of the
// window; the create button runs the creation run with the tracked values.
// Commands that belong to other parts of the program (the settings
// buttons, the promotion picture) run what has been set for them, and
// nothing until then.
class MainWindowCommands {
 public:
  MainWindowCommands(ControlModel& window, HostServices& host);
  MainWindowCommands(const MainWindowCommands&) = delete;
  MainWindowCommands& operator=(const MainWindowCommands&) = delete;

  // Makes this object the window's event listener; it must outlive the window's events.
  void Listen();
  void HandleEvent(TextView controlName, ControlEvent event);

  void SetHandler(Command command, std::function<void()> handler);
  // The first step of PrepareMainWindow.
  void SetPromotionPictureStep(std::function<void()> step);

  // The name line and the create button ask the file system through
  // `work` from now on, off the window's thread; the work must be
  // destroyed before these commands. Without it, a press runs whole at once.
  void AskFileSystemThrough(BackgroundWork& work) {
    work_ = &work;
    nameLine_.CheckIn(work);
  }
  const NameLine& NameLineState() const { return nameLine_; }
  // Something else has been told on the name line; it stays until an input changes.
  void KeepNameLine() { nameLine_.KeepUntilNextUpdate(); }

  const TrackedValues& Tracked() const { return tracked_; }
  // Whether a press's run has not ended yet.
  bool Creating() const { return creation_ && creation_->Running(); }

 private:
  void Run(Command command, TextView controlName, TextView target);
  void PressCreate();

  ControlModel& window_;
  HostServices& host_;
  TrackedValues tracked_;
  std::map<Command, std::function<void()>> handlers_;
  std::function<void()> promotionPictureStep_;
  NameLine nameLine_;
  BackgroundWork* work_ = nullptr;
  // The press's run while it runs; a second press starts none.
  std::shared_ptr<CreationInProgress> creation_;
};

}  // namespace tarnwick
