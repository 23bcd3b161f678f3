/*
 * Shows or hides the settings panel by switching the window between two widths and setting the
 * panel button's caption to match.
 */
#include "ui/settings_panel.h"

#include "ui/main_window_description.h"

namespace tarnwick {

void ToggleSettingsPanel(ControlModel& window) {
  if (window.Width() == kCollapsedWidth) {
    window.SetWidth(kExpandedWidth);
    window.SetCaption(control_names::kSettingsPanelButton, kCollapseCaption);
  } else {
    window.SetWidth(kCollapsedWidth);
    window.SetCaption(control_names::kSettingsPanelButton, kExpandCaption);
  }
}

void OpenSettingsPanel(ControlModel& window) {
  if (window.Width() == kCollapsedWidth) ToggleSettingsPanel(window);
}

}  // namespace tarnwick
