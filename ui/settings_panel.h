// The settings panel: the right part of the main window, shown by widening
// the window and hidden by narrowing it, with the panel button's caption.
#pragma once

#include "ui/control_model.h"

namespace tarnwick {

inline constexpr char kCollapseCaption[] = "设置<<";  // shown while expanded
inline constexpr char kExpandCaption[] = "设置>>";    // shown while collapsed

// Switches between the collapsed width (at exactly that width) and the
// expanded one (at any other width), with the caption of the panel button.
void ToggleSettingsPanel(ControlModel& window);

// Shows the panel when it is hidden.
void OpenSettingsPanel(ControlModel& window);

}  // namespace tarnwick
