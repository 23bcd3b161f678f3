/*
 * Holds each control's state in a vector kept in declaration order and answers every
 * ControlStateAccess call by a linear search for the control's name and kind. Combo boxes keep the
 * rule that an editable box's text field follows its selection, while a drop-down list's text is
 * always its selected item's text. Controls marked as not stored still answer every call but are
 * left out of ControlsOfKind, so storing and restoring never see them.
 */
#include "settings/control_values.h"

namespace tarnwick {

ControlValues::ControlValues(const std::vector<ControlStart>& controls) {
  controls_.reserve(controls.size());
  for (const ControlStart& start : controls) {
    Control control;
    control.name = start.name;
    control.kind = start.kind;
    control.editable = start.editable;
    control.stored = start.stored;
    // Items get number 0. Select sets an editable box's text from the starting selection, and the
    // start text then replaces it, so the start text wins. A drop-down list's text field is never
    // set here.
    if (start.kind == ControlKind::ComboBox) {
      // Items, then the selection, then (editable style only) the text.
      for (const Text& item : ItemTextsOf(start.items)) control.items.push_back({item, 0});
      Select(control, start.selection);
      if (start.editable) control.text = start.text;
    } else {
      control.text = start.text;
    }
    controls_.push_back(std::move(control));
  }
}

ControlValues::Control* ControlValues::Find(TextView name, ControlKind kind) {
  for (Control& control : controls_) {
    // The first control with the name decides. If its kind differs, the result is null rather than
    // a search onward, so names are taken as unique across kinds.
    if (control.name == name) return control.kind == kind ? &control : nullptr;
  }
  return nullptr;
}

const ControlValues::Control* ControlValues::Find(TextView name, ControlKind kind) const {
  // The non-const overload only searches and changes nothing, so casting away const here leaves
  // the object unmodified.
  return const_cast<ControlValues*>(this)->Find(name, kind);
}

void ControlValues::Select(Control& combo, int index) {
  // Clamping as ClampedSelection does keeps the selection within the list or at -1, and the item
  // lookup below relies on that.
  combo.selection = ClampedSelection(index, static_cast<int>(combo.items.size()));
  // An editable box's text field follows the selection, as the system's does.
  if (combo.editable)
    combo.text = combo.selection >= 0 ? combo.items[combo.selection].text : Text();
}

std::vector<Text> ControlValues::ControlsOfKind(ControlKind kind) const {
  std::vector<Text> names;
  for (const Control& control : controls_) {
    // Controls that are not stored are hidden here only; every other method still reaches them by
    // name.
    if (control.stored && control.kind == kind) names.emplace_back(control.name);
  }
  return names;
}

Text ControlValues::EditText(TextView name) const {
  const Control* box = Find(name, ControlKind::EditBox);
  return box ? box->text : Text();
}

void ControlValues::SetEditText(TextView name, TextView text) {
  Control* box = Find(name, ControlKind::EditBox);
  if (box == nullptr) return;
  box->text = Text(text);
}

bool ControlValues::IsEditableCombo(TextView name) const {
  const Control* combo = Find(name, ControlKind::ComboBox);
  return combo != nullptr && combo->editable;
}

int ControlValues::ItemCount(TextView name) const {
  const Control* combo = Find(name, ControlKind::ComboBox);
  return combo ? static_cast<int>(combo->items.size()) : 0;
}

Text ControlValues::ItemText(TextView name, int position) const {
  const Control* combo = Find(name, ControlKind::ComboBox);
  if (combo == nullptr || position < 0 || position >= static_cast<int>(combo->items.size())) {
    return {};
  }
  return combo->items[position].text;
}

std::int32_t ControlValues::ItemNumber(TextView name, int position) const {
  const Control* combo = Find(name, ControlKind::ComboBox);
  if (combo == nullptr || position < 0 || position >= static_cast<int>(combo->items.size())) {
    return 0;
  }
  return combo->items[position].number;
}

void ControlValues::AddItem(TextView name, TextView text, std::int32_t number) {
  if (Control* combo = Find(name, ControlKind::ComboBox)) {
    combo->items.push_back({Text(text), number});
  }
}

void ControlValues::RemoveItem(TextView name, int position) {
  Control* combo = Find(name, ControlKind::ComboBox);
  if (combo == nullptr || position < 0 || position >= static_cast<int>(combo->items.size())) {
    return;
  }
  combo->items.erase(combo->items.begin() + position);
  // The selected item stays selected when an earlier one goes; removing the
  // selected item itself leaves nothing selected. The text field keeps its text.
  if (combo->selection == position) {
    combo->selection = -1;
  } else if (combo->selection > position) {
    --combo->selection;
  }
}

void ControlValues::RemoveAllItems(TextView name) {
  if (Control* combo = Find(name, ControlKind::ComboBox)) {
    combo->items.clear();
    combo->selection = -1;
    // The text is cleared for either style, and a drop-down list never reads it.
    combo->text.clear();
  }
}

int ControlValues::Selection(TextView name) const {
  const Control* combo = Find(name, ControlKind::ComboBox);
  return combo ? combo->selection : -1;
}

void ControlValues::SetSelection(TextView name, int index) {
  if (Control* combo = Find(name, ControlKind::ComboBox)) Select(*combo, index);
}

Text ControlValues::ComboText(TextView name) const {
  const Control* combo = Find(name, ControlKind::ComboBox);
  if (combo == nullptr) return {};
  if (combo->editable) return combo->text;
  // A drop-down list has no text of its own; it shows its selected item, or nothing when there is
  // no selection.
  return combo->selection >= 0 ? combo->items[combo->selection].text : Text();
}

void ControlValues::SetComboText(TextView name, TextView text) {
  Control* combo = Find(name, ControlKind::ComboBox);
  // A drop-down list ignores the text, as ControlStateAccess describes.
  if (combo != nullptr && combo->editable) combo->text = Text(text);
}

bool ControlValues::IsChecked(TextView name) const {
  const Control* box = Find(name, ControlKind::CheckBox);
  return box != nullptr && box->checked;
}

void ControlValues::SetChecked(TextView name, bool checked) {
  if (Control* box = Find(name, ControlKind::CheckBox)) box->checked = checked;
}

}  // namespace tarnwick
