// What one creation run would make, from its request alone: the naming
// values, the folder name and path, the number plan, and the refusal when
// the name or the output folder cannot serve. What the file system adds
// (the next number, what stands where the folder would go, similar
// projects) is plan_completion.h's.
#pragma once

#include <vector>

#include "core/naming/naming_values.h"
#include "creation/number_plan.h"

namespace tarnwick {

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

// Composes the folder name and path of a request and checks them. A name
// that holds the project number shows the first number of its series
// here: which number a run would take only the output folder can tell.
CreationPlan PlanCreation(const CreationRequest& request);
// Composes the plan's folder name and path from its values and checks
// them, as PlanCreation does.
void ComposeNameOf(CreationPlan& plan);

}  // namespace tarnwick
