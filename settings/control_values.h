// Control states held in memory, without a window: what the command-line
// tool restores the stored settings into, sets its options on and builds
// its requests from, and what the in-memory window keeps the states of its
// edit boxes, combo boxes and check boxes in. It behaves as
// ControlStateAccess says, the system's controls do.
#pragma once

#include <vector>

#include "settings/main_window_controls.h"

namespace tarnwick {

class ControlValues final : public ControlStateAccess {
 public:
  // The controls in declaration order, as they start.
  explicit ControlValues(const std::vector<ControlStart>& controls);
  // The main window's stored controls.
  ControlValues() : ControlValues(MainWindowStoredControls()) {}

  // Whether there is a control of this name and kind.
  bool Has(TextView name, ControlKind kind) const { return Find(name, kind) != nullptr; }

  std::vector<Text> ControlsOfKind(ControlKind kind) const override;
  Text EditText(TextView name) const override;
  void SetEditText(TextView name, TextView text) override;
  bool IsEditableCombo(TextView name) const override;
  int ItemCount(TextView name) const override;
  Text ItemText(TextView name, int position) const override;
  std::int32_t ItemNumber(TextView name, int position) const override;
  void AddItem(TextView name, TextView text, std::int32_t number) override;
  void RemoveItem(TextView name, int position) override;
  void RemoveAllItems(TextView name) override;
  int Selection(TextView name) const override;
  void SetSelection(TextView name, int index) override;
  Text ComboText(TextView name) const override;
  void SetComboText(TextView name, TextView text) override;
  bool IsChecked(TextView name) const override;
  void SetChecked(TextView name, bool checked) override;

 private:
  struct Control {
    const char* name = "";
    ControlKind kind = ControlKind::EditBox;
    bool editable = false;
    bool stored = true;
    Text text;  // an edit box's text, or an editable combo box's text field
    std::vector<ComboItem> items;
    int selection = -1;
    bool checked = false;
  };

  Control* Find(TextView name, ControlKind kind);
  const Control* Find(TextView name, ControlKind kind) const;
  static void Select(Control& combo, int index);

  std::vector<Control> controls_;  // declaration order
};

}  // namespace tarnwick
