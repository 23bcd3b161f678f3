// The creation run: what the create button does. It reads the inputs from
// the window's controls and the two tracked values, composes the folder
// name, writes the built-in template archive to the Documents folder,
// creates the output directory and the project folder, fills the folder
// from the user's template archive or the built-in one, puts a shortcut to
// it on the desktop, opens it in the file manager, stores the settings and
// destroys the window.
//
// The run refuses to start, and tells the user why, when the output
// directory or the composed folder name is empty: it would otherwise create
// folders at the root of the drive or pour the template into the output
// directory itself. It stops before the shortcut when the project folder
// does not exist after the extraction, and warns when the extraction failed.
#pragma once

#include "core/naming_values.h"
#include "host/host_services.h"
#include "ui/control_model.h"

namespace tarnwick {

// The name of the built-in archive in the Documents folder.
inline constexpr char kDefaultArchiveName[] = "文件夹模板.zip";

// What the user is told when the run cannot start.
inline constexpr char kMissingOutputDirectoryMessage[] = "请先选择生成路径。";
inline constexpr char kEmptyFolderNameMessage[] =
    "文件夹名称为空：请填写项目信息，或在“更多设置”中选择命名元素。";

// What one run would do, read from the window without changing anything.
struct CreationPlan {
  CreationRequest request;
  NamingValues values;
  Text halfWidthCity;  // what the tracked city becomes when the run goes ahead
  Text folderName;
  Text folderPath;  // output directory, one backslash, folder name
  // The message shown instead of running, when the run cannot start.
  Text refusal;
};

// Reads the request from the window in the order the run does and composes
// the folder name and path.
CreationPlan PlanCreation(const ControlModel& window, const Text& trackedCity,
                          const Text& trackedProjectName);

// The steps after the extraction that a caller may leave out (the
// command-line tool does by default); the window takes every one.
struct CreationRunOptions {
  bool createShortcut = true;
  bool openFileManager = true;
  bool storeSettings = true;
  // Where the settings are stored; empty: "QKVA.ini" in the Documents folder.
  Text settingsPath;
};

enum class CreationStatus {
  Created,          // the folder exists and was filled from the template
  TemplateFailed,   // the folder exists, the extraction did not complete
  Refused,          // nothing was done: see the plan's refusal
  FolderNotCreated  // the project folder is missing after the extraction
};

struct CreationOutcome {
  CreationStatus status = CreationStatus::Refused;
  Text folderName;
  Text folderPath;
  Text archivePath;  // the archive that was extracted
};

// The run. Every message for the user goes through window.ShowMessage.
// `trackedCity` becomes its half-width form when the run goes ahead. The
// window is destroyed when the project folder exists at the end.
CreationOutcome RunCreation(ControlModel& window, HostServices& host, Text& trackedCity,
                            const Text& trackedProjectName, const CreationRunOptions& options = {});

// The messages for a project folder that is missing after the extraction
// (with the system's reason) and for an archive that was not extracted.
Text FolderNotCreatedMessage(const Text& folderPath, const Text& reason);
Text TemplateFailedMessage(const Text& archivePath);

// The file-manager command line for a folder; the path is quoted, so that a
// comma or leading blanks in a folder name cannot send it elsewhere.
Text FileManagerCommandOf(const Text& folderPath);

}  // namespace tarnwick
