// What a creation run does about project numbers, as its request stands:
// whether the name holds a number, whether the register gets a row, and
// in which format the number is written.
#pragma once

#include <optional>

#include "core/naming/naming_values.h"
#include "core/numbers/number_format.h"

namespace tarnwick {

struct NumberPlan {
  bool inName = false;  // a slot holds 项目编号
  // The register gets a row: the name holds a number, or 记入项目台账 is on.
  bool recorded = false;
  Text format;                         // the 编号格式 the number is written in
  std::optional<NumberSeries> series;  // when the name holds a number and the format is usable
  // Why the name cannot get a number (the format's problem); empty when it can.
  Text problem;
  // The output folder's number format file names the format, which then
  // counts instead of the request's 编号格式 (`settingsFormat`).
  bool formatFromFolder = false;
  Text settingsFormat;
  // This run wrote the format file: the folder had none.
  bool formatFileWritten = false;
};

// The number plan of a request whose date values are known.
NumberPlan PlanNumber(const CreationRequest& request, const DateValues& date);

// What the name line adds when the folder's format is not the settings';
// and the number format box's tool tip, which says which format counts.
Text FolderFormatRemark(const NumberPlan& number);
Text NumberFormatToolTip(const NumberPlan& number);

}  // namespace tarnwick
