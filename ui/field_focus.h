// Taking the user to the input a refusal is about: after its message box,
// the keyboard focus goes to the box the message names instead of staying
// on the create button.
#pragma once

#include "ui/control_model.h"

namespace tarnwick {

// The control of an input as the window labels it (项目名称, 生成路径,
// 编号格式, 自定义模板, ...); null for any other text.
const char* ControlOfField(TextView field);

// Gives that control the focus, opening the settings panel first when the
// control is on it and the panel is hidden; nothing for no known field.
void FocusField(ControlModel& window, TextView field);

}  // namespace tarnwick
