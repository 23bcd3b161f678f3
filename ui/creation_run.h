// The creation run: what the create button does. It reads the inputs from
// the window's controls and the two tracked values, composes the folder
// name, writes the built-in template archive to the Documents folder,
// creates the output directory and the project folder, fills the folder
// from the user's template archive or the built-in one, puts a shortcut to
// it on the desktop, stores the settings, tells what there is to tell, opens
// the folder in the file manager and destroys the window.
//
// In the window a press runs through StartCreation, which keeps every step
// that asks the file system off the window's thread; the command-line tool
// runs the same steps at once through RunCreation.
//
// The run refuses to start, and tells the user why, when the output
// directory is not a usable absolute path, the composed folder name
// cannot be one folder name (see core/name_check.h), or the user's
// template is missing, not a ZIP archive or a folder that cannot be listed:
// nothing is written then and the window stays. A project folder that exists already is only
// completed: what the template has and the folder lacks is added, nothing
// in it is replaced. Every step that fails is told, and the run stops
// before the shortcut when the project folder does not exist.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/naming/name_check.h"
#include "core/naming/naming_values.h"
#include "core/templates/template_fill.h"
#include "host/host_services.h"
#include "ui/background_work.h"
#include "ui/control_model.h"
#include "ui/creation_number.h"
#include "ui/creation_run_texts.h"

namespace tarnwick {

// The name of the built-in archive in the Documents folder.
inline constexpr char kDefaultArchiveName[] = "文件夹模板.zip";

// What one run would do, read from the window without changing anything.
struct CreationPlan {
  CreationRequest request;
  NamingValues values;
  Text halfWidthCity;  // what the tracked city becomes when the run goes ahead
  Text folderName;
  Text folderPath;  // output directory, one backslash, folder name
  NumberPlan number;
  // Projects of the output folder with the same name and city (another
  // month, another number): a press asks before making another one.
  std::vector<Text> similar;
  // The message shown instead of running, when the run cannot start.
  Text refusal;
};

// Reads the request from the window in the order the run does and composes
// the folder name and path. A name that holds the project number shows
// the first number of its series here: which number a press would take
// only the output folder can tell (below).
CreationPlan PlanCreation(const ControlModel& window, const Text& trackedCity,
                          const Text& trackedProjectName);
// Composes the plan's folder name and path from its values and checks
// them, as PlanCreation does.
void ComposeNameOf(CreationPlan& plan);
// The same with the number a press would take now and the similar
// projects; a plan that composed well is refused also for what stands
// where it would be carried out: a file where the project folder would
// be, a project folder inside the folder that is its template, or a
// template that is missing, not a ZIP archive or a folder that cannot be
// listed. Asks the host about those paths, the template's directory (only
// the top of a folder), the output folder's entries and its register, so
// the name line can ask at every keystroke; a folder deeper in the
// template that cannot be read and names that the template's fields spoil
// are found by the run, which reads the whole template.
CreationPlan PlanCreation(const ControlModel& window, HostServices& host, const Text& trackedCity,
                          const Text& trackedProjectName);
// The host's part of the above, for a plan read from the window before:
// it touches no window, so it may run on any thread.
CreationPlan CompletePlan(CreationPlan plan, HostServices& host);

// The steps after the extraction that a caller may leave out (the
// command-line tool does by default); the window takes every one.
struct CreationRunOptions {
  bool createShortcut = true;
  bool openFileManager = true;
  bool storeSettings = true;
  // Where the settings are stored; empty: "QKVA.ini" in the Documents folder.
  Text settingsPath;
  // The project number to file the project under instead of the next one.
  std::optional<Text> givenNumber;
};

enum class CreationStatus {
  Created,          // the folder exists and holds everything of the template
  TemplateFailed,   // the folder exists, the template was damaged or not all taken
  Refused,          // nothing was done: see the plan's refusal or the messages
  FolderNotCreated  // the project folder is missing after the extraction
};

struct CreationOutcome {
  CreationStatus status = CreationStatus::Refused;
  Text folderName;
  Text folderPath;
  Text archivePath;           // the template that was used
  Text number;                // the project number taken; empty when the name holds none
  std::vector<Text> similar;  // projects with the same name and city, asked about
  bool recorded = false;      // a row was written to the project register
  // The project folder was there before the run and was only completed.
  bool folderExisted = false;
  int entriesAdded = 0;  // folders and files the template added
  int entriesKept = 0;   // template entries already there, left as they were
  // Steps that were asked for and failed (or were skipped for a missing
  // Documents or desktop folder).
  bool shortcutFailed = false;
  bool fileManagerFailed = false;
  bool settingsFailed = false;
  // What the user was told, in order (also shown in the window).
  std::vector<Text> messages;
};

// The run. Every message for the user goes through window.ShowMessage.
// `trackedCity` becomes its half-width form when the run goes ahead. The
// window is destroyed when the project folder exists at the end.
CreationOutcome RunCreation(ControlModel& window, HostServices& host, Text& trackedCity,
                            const Text& trackedProjectName, const CreationRunOptions& options = {});

// A run the window started (StartCreation). Its steps that ask the file
// system, which a file server may keep waiting, run off the window's
// thread; its questions, its messages and the window's end run on the
// window's thread, in RunCreation's order.
class CreationInProgress {
 public:
  virtual ~CreationInProgress() = default;
  // Whether the run has not ended yet.
  virtual bool Running() const = 0;
  // The window is closing: waits until the step off the window's thread,
  // if one runs, has ended, so that what it makes is whole; the steps
  // after it on the window's thread are left out.
  virtual void EndWithTheWindow() = 0;
};

// Starts the run of a press in a window whose file-system work goes
// through `work`; `finished` runs on the window's thread once the run has
// ended, refused or not, unless the window ended it first. The tracked
// values must outlive the run.
std::shared_ptr<CreationInProgress> StartCreation(
    ControlModel& window, HostServices& host, BackgroundWork& work, Text& trackedCity,
    const Text& trackedProjectName, std::function<void(const CreationOutcome&)> finished = {});

// The file-manager command line for a folder; the path is quoted, so that a
// comma or leading blanks in a folder name cannot send it elsewhere.
Text FileManagerCommandOf(const Text& folderPath);

}  // namespace tarnwick
