// The main window's controls whose states the settings file keeps: their
// names, kinds and the states the program starts them in, in the window's
// declaration order (the order in which the controls of one kind are
// stored). The window is laid out from these (ui/main_window_description),
// and the command-line tool restores its settings into them without a
// window (settings/control_values.h).
#pragma once

#include <array>
#include <vector>

#include "core/naming/naming_values.h"
#include "settings/control_state_access.h"
#include "settings/control_states.h"

namespace tarnwick {

// The item lists a combo box starts with; every item has the number 0.
enum class ItemList { None, Elements, DateFormats, Disciplines };

// The texts of an item list, in list order.
std::vector<Text> ItemTextsOf(ItemList list);

// A control whose state the settings file keeps, as the program starts it.
struct ControlStart {
  const char* name;
  ControlKind kind;
  bool editable = false;  // a combo box with a text field for any text
  ItemList items = ItemList::None;
  int selection = -1;
  // The text an edit box starts with, or the text an editable combo box
  // gets after its items and selection.
  const char* text = "";
  // False for a control whose state lives elsewhere: never stored,
  // restored or reset.
  bool stored = true;
};

// The main window's stored controls, in declaration order.
const std::vector<ControlStart>& MainWindowStoredControls();
// One of them by name; null for any other name.
const ControlStart* FindStoredControl(TextView name);

// Puts every stored control of the main window back as the program starts
// it, except the project city and project name, which the settings never
// hold.
void ResetToStartStates(ControlStateAccess& controls);

// Names of the stored controls that a creation request is read from.
namespace control_names {
inline constexpr char kCityBox[] = "编辑框1";
inline constexpr char kProjectNameBox[] = "编辑框2";
inline constexpr char kOutputDirectoryBox[] = "编辑框3";
inline constexpr char kTemplateBox[] = "编辑框4";
inline constexpr const char* kCustomCharactersBox = kCustomCharactersBoxName;  // 编辑框5
inline constexpr const char* kSeparatorBox = kSeparatorBoxName;                // 编辑框6
inline constexpr char kClientBox[] = "甲方名称";
inline constexpr char kDisciplineBox[] = "专业名称";
inline constexpr char kDateFormatBox[] = "日期格式";
// The project number's format (编号格式) and whether every creation is
// written to the output folder's project register.
inline constexpr char kNumberFormatBox[] = "编辑框7";
inline constexpr char kRegisterCheckBox[] = "复选框2";
// The six naming-slot boxes in slot order 1 to 6.
inline constexpr std::array<const char*, kSlotCount> kSlotBoxes = {"组合框1", "组合框4", "组合框5",
                                                                   "组合框6", "组合框3", "组合框2"};
}  // namespace control_names

}  // namespace tarnwick
