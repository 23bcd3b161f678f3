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

// The inputs a refusal may name besides the name's own fields.
inline constexpr char kOutputDirectoryField[] = "生成路径";
inline constexpr char kNumberFormatField[] = "编号格式";
inline constexpr char kTemplateField[] = "自定义模板";

struct CreationPlan {
  CreationRequest request;
  NamingValues values;
  Text halfWidthCity;  // what the tracked city becomes when the run goes ahead
  Text folderName;
  Text folderPath;  // output directory, one separator (JoinedUnchecked), folder name
  NumberPlan number;
  // Projects of the output folder with the same name and city (another
  // month, another number): a press asks before making another one.
  std::vector<Text> similar;
  // The message shown instead of running, when the run cannot start.
  Text refusal;
  // The input the refusal is about, as the window labels it (项目名称,
  // 生成路径, 编号格式, 自定义模板, ...); empty when it names none.
  Text refusalField;
};

// Composes the folder name and path of a request and checks them. A name
// that holds the project number shows the first number of its series
// here: which number a run would take only the output folder can tell.
CreationPlan PlanCreation(const CreationRequest& request);
// Composes the plan's folder name and path from its values and checks
// them, as PlanCreation does.
void ComposeNameOf(CreationPlan& plan);

}  // namespace tarnwick
