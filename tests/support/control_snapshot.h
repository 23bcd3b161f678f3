// Every state the settings file can hold of a window, as one text, for
// comparing windows (the in-memory one and the one on window handles alike).
#pragma once

#include "core/text/text.h"
#include "settings/control_state_access.h"

namespace tarnwick::testing {

// One line per combo box (items with their numbers, selection, text) and
// per edit box, in declaration order.
Text SnapshotOf(const ControlStateAccess& window);

}  // namespace tarnwick::testing
