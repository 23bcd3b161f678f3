// The name line of the main panel: what the create button would make, as
// the inputs stand, told before anything is made. It is a view of the
// creation run's own plan (PlanCreation): the same composition and the same
// checks, so the line and the run never disagree.
#pragma once

#include "host/host_services.h"
#include "ui/control_model.h"
#include "ui/creation_run.h"

namespace tarnwick {

inline constexpr char kNameLineNewFolder[] = "将创建：";
inline constexpr char kNameLineExistingFolder[] = "已存在，模板只补充缺少的内容：";

// What the line shows.
struct NameLineView {
  Text text;
  bool red = false;  // the run would refuse; the text says why
  Text toolTip;      // the full path, when there is one
  friend bool operator==(const NameLineView&, const NameLineView&) = default;
};

// The line for a plan; `folderExists` tells whether its folder is there.
NameLineView NameLineOf(const CreationPlan& plan, bool folderExists);

// Plans the run from the window as it stands and shows the result on the
// name line.
void UpdateNameLine(ControlModel& window, HostServices& host, const Text& trackedCity,
                    const Text& trackedProjectName);

}  // namespace tarnwick
