// The project number of a creation run and the output folder's project
// register: the number the name line shows, and making the project folder
// under the register's lock (core/numbers/number_claim.h).
#pragma once

#include <optional>
#include <vector>

#include "core/numbers/number_claim.h"
#include "core/numbers/output_folder_contents.h"
#include "creation/creation_plan.h"
#include "host/file_host.h"
#include "host/system_host.h"

namespace tarnwick {

// Puts the number a press would take now into the plan's name: one above
// the highest of its series in the output folder (`folder`: its entries
// and register, read without the lock), in the format the folder's number
// format file names, if it has one. Plans whose name holds no number are
// left alone.
void PutNextNumberInto(CreationPlan& plan, FileHost& files, OutputFolderContents& folder);

// The number format file of an output folder.
Text NumberFormatFilePathIn(const Text& outputDirectory);

// The register's row for a plan's project, created now.
RegisterRow RegisterRowOf(const CreationPlan& plan, SystemHost& system);

// Makes the project folder of a plan through the register when the run
// numbers or records its project: the number is claimed (or the given
// one taken), the folder made and the row written under the register's
// lock, and the plan takes the number and the folder name that were
// made. The first numbered project of a folder without a number format
// file writes it with the format used. Nothing when the run does not go through the register (no
// number, and the box off or the folder there already: filling an
// existing folder records nothing).
std::optional<NumberClaim> ClaimProjectFolder(FileHost& files, SystemHost& system,
                                              CreationPlan& plan,
                                              const std::optional<Text>& givenNumber);

// The projects of the plan's output folder (`folder`: its folders and
// register rows) with the plan's project name and city, its own folder
// left out.
std::vector<Text> SimilarProjectsOf(const CreationPlan& plan, OutputFolderContents& folder);
// The question a press asks before making another one.
Text SimilarProjectsQuestion(const CreationPlan& plan);

// What the user is told of the number a run took: the number, the
// register, and the folder's format when it is not the settings' or was
// written by this run.
Text NumberTakenNote(const NumberClaim& claim, const CreationPlan& plan);

// The local time now, "YYYY-MM-DD HH:MM:SS".
Text LocalTimeText();

}  // namespace tarnwick
