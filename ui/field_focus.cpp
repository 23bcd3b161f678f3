/*
 * Maps the label a refusal names to a control name through a fixed table, then gives that control
 * the keyboard focus, opening the settings panel first when the control lies beyond the window's
 * current width.
 */
#include "ui/field_focus.h"

#include <array>
#include <utility>

#include "creation/creation_plan.h"
#include "ui/main_window_description.h"
#include "ui/settings_panel.h"

namespace tarnwick {

const char* ControlOfField(TextView field) {
  using namespace control_names;
  // A label that is not in the table gives null, so FocusField does nothing for it.
  static constexpr std::array<std::pair<const char*, const char*>, 10> kControls = {{
      {"创建日期", kDatePicker},
      {"项目城市", kCityBox},
      {"项目名称", kProjectNameBox},
      {kOutputDirectoryField, kOutputDirectoryBox},
      {"甲方名称", kClientBox},
      {"专业名称", kDisciplineBox},
      {"自定字符", kCustomCharactersBox},
      {"分隔符号", kSeparatorBox},
      {kNumberFormatField, kNumberFormatBox},
      {kTemplateField, kTemplateBox},
  }};
  for (const auto& [label, control] : kControls) {
    if (field == label) return control;
  }
  return nullptr;
}

void FocusField(ControlModel& window, TextView field) {
  const char* name = ControlOfField(field);
  if (name == nullptr) return;
  const ControlDescription* control = FindControl(MainWindowDescription(), name);
  // A control that the description does not list is still focused, but without opening the panel
  // first.
  if (control != nullptr && !IsInViewAt(*control, window.Width())) OpenSettingsPanel(window);
  window.SetFocus(name);
}

}  // namespace tarnwick
