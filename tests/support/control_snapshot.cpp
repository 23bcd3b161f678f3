/*
 * Writes a window's combo boxes and then its edit boxes into one text, so two windows can be
 * compared as two texts.
 */
#include "tests/support/control_snapshot.h"

namespace tarnwick::testing {

Text SnapshotOf(const ControlStateAccess& window) {
  Text snapshot;
  for (const Text& name : window.ControlsOfKind(ControlKind::ComboBox)) {
    snapshot += name + "=";
    for (int i = 0; i < window.ItemCount(name); ++i) {
      snapshot += window.ItemText(name, i) + "/" + NumberToText(window.ItemNumber(name, i)) + ";";
    }
    // For example, items "A" numbered 3 and "B" numbered 7, with selection 1 and text "B", give
    // "name=A/3;B/7;1:B".
    snapshot += NumberToText(window.Selection(name)) + ":" + window.ComboText(name) + "\n";
  }
  for (const Text& name : window.ControlsOfKind(ControlKind::EditBox)) {
    snapshot += name + "=" + window.EditText(name) + "\n";
  }
  return snapshot;
}

}  // namespace tarnwick::testing
