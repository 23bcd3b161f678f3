// The operations on a window's combo boxes, edit boxes and check boxes that
// storing and restoring control states rely on. Controls are named by their
// texts; a name the window does not have, or a control of another kind,
// reads as empty (0, -1, false) and ignores writes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text/text.h"
#include "settings/settings_codec.h"

namespace tarnwick {

class ControlStateAccess {
 public:
  virtual ~ControlStateAccess() = default;

  // The names of the window's controls of one kind, in declaration order.
  virtual std::vector<Text> ControlsOfKind(ControlKind kind) const = 0;

  // Edit boxes. Writing the text raises the box's text-changed event, as
  // typing does.
  virtual Text EditText(TextView name) const = 0;
  virtual void SetEditText(TextView name, TextView text) = 0;

  // Combo boxes, both styles.
  virtual bool IsEditableCombo(TextView name) const = 0;
  virtual int ItemCount(TextView name) const = 0;
  // Text and number of the item at a 0-based position; empty and 0 outside the list.
  virtual Text ItemText(TextView name, int position) const = 0;
  virtual std::int32_t ItemNumber(TextView name, int position) const = 0;
  // Appends an item at the end (callers that have no number pass 0); the
  // selection and the edit field stay as they are.
  virtual void AddItem(TextView name, TextView text, std::int32_t number) = 0;
  // Removes one item, the later ones moving up; a position outside the
  // list (-1 included) changes nothing. The selected item stays selected
  // when another goes; removing it leaves nothing selected and the edit
  // field as it was.
  virtual void RemoveItem(TextView name, int position) = 0;
  // Empties the list (and the edit field of an editable box).
  virtual void RemoveAllItems(TextView name) = 0;
  // 0-based position of the selected item, -1 when none.
  virtual int Selection(TextView name) const = 0;
  // Clamped as ClampedSelection says. In an editable box the edit field then
  // shows the selected item's text (empty when nothing is selected).
  virtual void SetSelection(TextView name, int index) = 0;
  // Editable: the edit field's text. Drop-down list: the selected item's
  // text, empty when nothing is selected.
  virtual Text ComboText(TextView name) const = 0;
  // Editable: becomes the edit field's text, also when it is not one of the
  // items. Drop-down list: no visible effect.
  virtual void SetComboText(TextView name, TextView text) = 0;

  // Check boxes.
  virtual bool IsChecked(TextView name) const = 0;
  virtual void SetChecked(TextView name, bool checked) = 0;
};

}  // namespace tarnwick
