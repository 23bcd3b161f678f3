// The name line of the main panel: what the create button would make, as
// the inputs stand, told before anything is made. It is a view of the
// creation run's own plan (PlanCreation): the same composition and the same
// checks, so the line and the run never disagree.
#pragma once

#include "core/numbers/register_cache.h"
#include "host/file_host.h"
#include "ui/background_work.h"
#include "ui/control_model.h"
#include "ui/creation_press.h"

namespace tarnwick {

inline constexpr char kNameLineNewFolder[] = "将创建：";
inline constexpr char kNameLineExistingFolder[] = "已存在，模板只补充缺少的内容：";

// What the line shows.
struct NameLineView {
  Text text;
  bool red = false;  // the run would refuse; the text says why
  // The full path and every note, when there is a path; else the refusal.
  Text toolTip;
  friend bool operator==(const NameLineView&, const NameLineView&) = default;
};

// The line for a plan; `folderExists` tells whether its folder is there.
NameLineView NameLineOf(const CreationPlan& plan, bool folderExists);

// What the line needs from the file system, asked for a plan read from
// the window: the plan completed by the host (CompletePlan, with the
// register from `registers` when given) and whether its folder is there.
// Touches no window: it runs on a worker thread.
struct NameLineCheck {
  CreationPlan plan;
  bool folderExists = false;
};
NameLineCheck CheckNameLine(CreationPlan plan, FileHost& files, RegisterCache* registers = nullptr);

// Shows a checked plan on the line, with the number format's tool tip.
void ShowNameLine(ControlModel& window, const NameLineCheck& check);

// Plans the run from the window as it stands and shows the result on the
// name line, asking the host on the calling thread.
void UpdateNameLine(ControlModel& window, FileHost& files, const Text& trackedCity,
                    const Text& trackedProjectName);

// The name line of a window whose file server may be slow: each update
// shows at once what the window alone tells (a refused name in red, or the
// composed name) and asks the file system on a worker thread, so typing
// never waits for it. At most one check runs; inputs that change while it
// runs are checked once more when it ends, and only the result for the
// inputs as they stand is shown. Without background work every update is
// checked on the calling thread, as UpdateNameLine does. The output
// folder's register is read again only when its file changed.
class NameLine {
 public:
  NameLine(ControlModel& window, FileHost& files) : window_(window), files_(files) {}
  NameLine(const NameLine&) = delete;
  NameLine& operator=(const NameLine&) = delete;

  // Checks from now on through `work`. Its continuations use this object:
  // the work must be destroyed first (it drops what is still to come).
  void CheckIn(BackgroundWork& work) { work_ = &work; }
  void Update(const Text& trackedCity, const Text& trackedProjectName);
  // Something else has been told on the line: it stays until the next
  // update, and the check still out is not shown.
  void KeepUntilNextUpdate() { kept_ = true; }
  // A check is running on a worker thread.
  bool Checking() const { return checking_; }

 private:
  void StartCheck();

  ControlModel& window_;
  FileHost& files_;
  RegisterCache registers_;
  BackgroundWork* work_ = nullptr;
  CreationPlan latest_;      // read from the window at the last update
  unsigned generation_ = 0;  // counts the updates
  bool checking_ = false;
  bool kept_ = false;
};

}  // namespace tarnwick
