// What the window does with the folder it was started with (from the
// right-click entry, or "Tarnwick.exe --out PATH"): the folder becomes the
// output folder and the project name is what is typed next. A path that is
// not a folder leaves the box as the settings had it, and the name line
// says why.
#pragma once

#include <optional>

#include "host/file_host.h"
#include "ui/control_model.h"

namespace tarnwick {

// The start arguments as the program's texts.
struct StartFolderRequest {
  std::optional<Text> folder;
  // False when the folder's path holds characters that code page 936
  // lacks: the program could not name that folder.
  bool folderRepresentable = true;
  std::optional<Text> notUnderstood;  // an argument the program does not take
};

// Applies the request to a window that has been prepared (settings
// restored) and is not yet shown. Returns the name of the control that
// should have the keyboard focus, or nothing for the usual first one.
std::optional<Text> ApplyStartFolder(ControlModel& window, FileHost& host,
                                     const StartFolderRequest& request);

// Why the start folder is not used, for the name line; empty when it is a
// folder.
Text StartFolderProblem(FileHost& host, const Text& folder, bool representable);

}  // namespace tarnwick
