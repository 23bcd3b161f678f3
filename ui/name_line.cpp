#include "ui/name_line.h"

#include "core/similar_projects.h"
#include "ui/main_window_description.h"

namespace tarnwick {

NameLineView NameLineOf(const CreationPlan& plan, bool folderExists) {
  if (!plan.refusal.empty()) {
    // A refusal may be longer than the line: the tool tip holds it whole.
    return {.text = plan.refusal, .red = true, .toolTip = plan.refusal};
  }
  // A numbered name shows the number a press would take now; a project
  // that may be there already under another name goes on a line of its own.
  Text text = folderExists ? kNameLineExistingFolder : kNameLineNewFolder;
  text += plan.folderName;
  text += FolderFormatRemark(plan.number);
  if (!plan.similar.empty()) {
    text += '\n';
    text += SimilarProjectsText(plan.similar);
  }
  return {.text = text, .red = false, .toolTip = plan.folderPath};
}

void UpdateNameLine(ControlModel& window, HostServices& host, const Text& trackedCity,
                    const Text& trackedProjectName) {
  if (window.IsDestroyed()) return;
  const CreationPlan plan = PlanCreation(window, host, trackedCity, trackedProjectName);
  const bool exists = plan.refusal.empty() && host.IsDirectory(plan.folderPath);
  const NameLineView view = NameLineOf(plan, exists);
  window.SetLabelText(control_names::kNameLine, view.text, view.red);
  window.SetToolTip(control_names::kNameLine, view.toolTip);
  // The settings panel says when the output folder decides the number format.
  window.SetToolTip(control_names::kNumberFormatBox, NumberFormatToolTip(plan.number));
}

}  // namespace tarnwick
