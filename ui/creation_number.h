// The project number of a creation run and the output folder's project
// register: whether the run numbers its project or records it, the number
// the name line shows, and making the project folder under the register's
// lock (core/number_claim.h).
#pragma once

#include <optional>
#include <vector>

#include "core/numbers/number_claim.h"
#include "core/numbers/number_format.h"
#include "host/host_services.h"

namespace tarnwick {

struct CreationPlan;

// What a run does about project numbers, as the window's inputs stand.
struct NumberPlan {
  bool inName = false;  // a slot holds 项目编号
  // The register gets a row: the name holds a number, or 记入项目台账 is on.
  bool recorded = false;
  Text format;                         // the 编号格式 the number is written in
  std::optional<NumberSeries> series;  // when the name holds a number and the format is usable
  // Why the name cannot get a number (the format's problem); empty when it can.
  Text problem;
  // The output folder's number format file names the format, which then
  // counts instead of the window's 编号格式 (`settingsFormat`).
  bool formatFromFolder = false;
  Text settingsFormat;
  // This run wrote the format file: the folder had none.
  bool formatFileWritten = false;
};

// The number plan of a request whose date values are known.
NumberPlan PlanNumber(const CreationRequest& request, const DateValues& date);

// Puts the number a press would take now into the plan's name: one above
// the highest of its series in the output folder (read without the lock),
// in the format the folder's number format file names, if it has one.
// Plans whose name holds no number are left alone.
void PutNextNumberInto(CreationPlan& plan, HostServices& host);

// The number format file of an output folder.
Text NumberFormatFilePathIn(const Text& outputDirectory);

// The register's row for a plan's project, created now.
RegisterRow RegisterRowOf(const CreationPlan& plan, HostServices& host);

// Makes the project folder of a plan through the register when the run
// numbers or records its project: the number is claimed (or the given
// one taken), the folder made and the row written under the register's
// lock, and the plan takes the number and the folder name that were
// made. The first numbered project of a folder without a number format
// file writes it with the format used. Nothing when the run does not go through the register (no
// number, and the box off or the folder there already: filling an
// existing folder records nothing).
std::optional<NumberClaim> ClaimProjectFolder(HostServices& host, CreationPlan& plan,
                                              const std::optional<Text>& givenNumber);

// The projects of the plan's output folder (its folders and register rows)
// with the plan's project name and city, its own folder left out.
std::vector<Text> SimilarProjectsOf(const CreationPlan& plan, HostServices& host);
// The question a press asks before making another one.
Text SimilarProjectsQuestion(const CreationPlan& plan);

// What the user is told of the number a run took: the number, the
// register, and the folder's format when it is not the window's or was
// written by this run.
Text NumberTakenNote(const NumberClaim& claim, const CreationPlan& plan);

// What the name line adds when the folder's format is not the window's;
// and the number format box's tool tip, which says which format counts.
Text FolderFormatRemark(const NumberPlan& number);
Text NumberFormatToolTip(const NumberPlan& number);

// The local time now, "YYYY-MM-DD HH:MM:SS".
Text LocalTimeText();

}  // namespace tarnwick
