/*
 * Holds the fixed list of the main window's stored controls, built once on first use, and maps
 * each combo item list to its texts. FindStoredControl searches that list by name, and
 * ResetToStartStates walks it to put each control into its start state through ControlStateAccess.
 */
#include "settings/main_window_controls.h"

#include "core/numbers/number_format.h"

namespace tarnwick {
namespace {

constexpr std::array<const char*, 6> kDisciplineTexts = {
    "室内硬装", "室内软装", "灯光设计", "建筑设计", "景观设计", "规划设计",
};

// The selection is the initial kind's enum number, used as an index into the element item list.
ControlStart SlotBox(const char* name, ElementKind initial) {
  return {.name = name,
          .kind = ControlKind::ComboBox,
          .items = ItemList::Elements,
          .selection = static_cast<int>(initial)};
}

ControlStart EditBox(const char* name, const char* text = "") {
  return {.name = name, .kind = ControlKind::EditBox, .text = text};
}

std::vector<ControlStart> BuildStoredControls() {
  using namespace control_names;
  // The slot boxes appear in the reverse of kSlotBoxes' order, so slot 1 starts as CreationDate
  // and slots 5 and 6 as LeaveBlank.
  return {
      EditBox(kSeparatorBox),
      EditBox(kCustomCharactersBox),
      SlotBox("组合框2", ElementKind::LeaveBlank),
      SlotBox("组合框3", ElementKind::LeaveBlank),
      SlotBox("组合框6", ElementKind::ProjectName),
      SlotBox("组合框5", ElementKind::ProjectCity),
      SlotBox("组合框4", ElementKind::CityInitials),
      SlotBox("组合框1", ElementKind::CreationDate),
      EditBox(kTemplateBox),
      {.name = kClientBox, .kind = ControlKind::ComboBox, .editable = true},
      EditBox(kNumberFormatBox, kDefaultNumberFormat),
      {.name = kRegisterCheckBox, .kind = ControlKind::CheckBox},
      {.name = kDateFormatBox,
       .kind = ControlKind::ComboBox,
       .items = ItemList::DateFormats,
       .selection = 0},
      // Item 0 is selected and then the text field is emptied again.
      {.name = kDisciplineBox,
       .kind = ControlKind::ComboBox,
       .editable = true,
       .items = ItemList::Disciplines,
       .selection = 0},
      EditBox(kOutputDirectoryBox),
      EditBox(kProjectNameBox),
      EditBox(kCityBox),
  };
}

}  // namespace

std::vector<Text> ItemTextsOf(ItemList list) {
  switch (list) {
    case ItemList::None:
      return {};
    case ItemList::Elements:
      return {kElementKindTexts.begin(), kElementKindTexts.end()};
    case ItemList::DateFormats:
      return {kDateStampFormatTexts.begin(), kDateStampFormatTexts.end()};
    case ItemList::Disciplines:
      return {kDisciplineTexts.begin(), kDisciplineTexts.end()};
  }
  // Reached only for a value outside the enumerators, which gets no items.
  return {};
}

const std::vector<ControlStart>& MainWindowStoredControls() {
  // Initialized on the first call and kept for the rest of the run.
  static const std::vector<ControlStart> controls = BuildStoredControls();
  return controls;
}

const ControlStart* FindStoredControl(TextView name) {
  for (const ControlStart& control : MainWindowStoredControls()) {
    // A linear search; the first control with that name is returned.
    if (control.name == name) return &control;
  }
  return nullptr;
}

void ResetToStartStates(ControlStateAccess& controls) {
  for (const ControlStart& control : MainWindowStoredControls()) {
    switch (control.kind) {
      case ControlKind::ComboBox:
        // Items are cleared before adding so that a reset never doubles them.
        controls.RemoveAllItems(control.name);
        for (const Text& item : ItemTextsOf(control.items)) controls.AddItem(control.name, item, 0);
        controls.SetSelection(control.name, control.selection);
        // The text is set after the selection, so an editable box ends with control.text even when
        // an item is selected.
        if (control.editable) controls.SetComboText(control.name, control.text);
        break;
      case ControlKind::EditBox:
        // These two boxes keep whatever they hold.
        if (TextView(control.name) == control_names::kCityBox ||
            TextView(control.name) == control_names::kProjectNameBox) {
          break;
        }
        controls.SetEditText(control.name, control.text);
        break;
      case ControlKind::CheckBox:
        // Every stored check box starts unchecked; ControlStart holds no checked state.
        controls.SetChecked(control.name, false);
        break;
    }
  }
}

}  // namespace tarnwick
