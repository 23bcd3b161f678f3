// The project folder's name: the values of the six slots joined in slot
// order, with the separator in front of every non-empty value after slot 1.
#pragma once

#include <array>
#include <optional>

#include "core/naming/naming_values.h"

namespace tarnwick {

using SlotKinds = std::array<std::optional<ElementKind>, kSlotCount>;

// The text an element of this kind yields; empty for the separator item,
// "leave blank" and no selection.
Text ElementValueOf(const NamingValues& values, std::optional<ElementKind> kind);

// Nothing is trimmed or checked: the values and the separator go into the
// name exactly as they are.
Text ComposeFolderName(const NamingValues& values, const SlotKinds& slotKinds, TextView separator);

}  // namespace tarnwick
