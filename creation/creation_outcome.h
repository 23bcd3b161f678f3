// What a creation run is asked to do besides making the project folder,
// and what it reports when it ends.
#pragma once

#include <optional>
#include <vector>

#include "core/text/text.h"

namespace tarnwick {

// The steps after the fill that a caller may leave out (the command-line
// tool does by default); the window takes every one.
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
  FolderNotCreated  // the project folder is missing after the fill
};

struct CreationOutcome {
  CreationStatus status = CreationStatus::Refused;
  Text folderName;
  Text folderPath;
  Text templatePath;          // the template that was used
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
  // What the user was told, in order.
  std::vector<Text> messages;
};

}  // namespace tarnwick
