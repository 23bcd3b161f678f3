#include "ui/name_line.h"

#include <memory>
#include <optional>
#include <utility>

#include "core/naming/name_check.h"
#include "core/numbers/similar_projects.h"
#include "ui/main_window_description.h"

namespace tarnwick {

namespace {

// Asking for an input that is not given yet (the output folder, the
// project name) is shown as a request, not in red: the window says it from
// its start, before anything could have been typed.
bool AsksForInput(const Text& refusal) {
  return refusal == kMissingOutputDirectoryMessage || refusal == kMissingProjectNameMessage;
}

}  // namespace

NameLineView NameLineOf(const CreationPlan& plan, bool folderExists) {
  if (!plan.refusal.empty()) {
    // A refusal may be longer than the line: the tool tip holds it whole.
    return {.text = plan.refusal, .red = !AsksForInput(plan.refusal), .toolTip = plan.refusal};
  }
  // What matters first comes first, as the line may hold only part: a
  // project that may be there already under another name, then the name a
  // press would make (with the number it would take now), then the note on
  // the folder's number format. The tool tip holds all of it.
  const Text similar = SimilarProjectsText(plan.similar);
  const Text remark = FolderFormatRemark(plan.number);
  Text text = similar.empty() ? Text() : similar + '\n';
  text += folderExists ? kNameLineExistingFolder : kNameLineNewFolder;
  text += plan.folderName;
  text += remark;
  Text toolTip = plan.folderPath;
  if (!remark.empty()) toolTip += '\n' + remark;
  if (!similar.empty()) toolTip += '\n' + similar;
  return {.text = text, .red = false, .toolTip = toolTip};
}

NameLineCheck CheckNameLine(CreationPlan plan, FileHost& files, RegisterCache* registers) {
  NameLineCheck check{.plan = CompletePlan(std::move(plan), files, TemplateLook::Cheap, registers)};
  check.folderExists = check.plan.refusal.empty() && files.IsDirectory(check.plan.folderPath);
  return check;
}

namespace {

void ShowView(ControlModel& window, const NameLineView& view) {
  window.SetLabelText(control_names::kNameLine, view.text, view.red);
  window.SetToolTip(control_names::kNameLine, view.toolTip);
}

}  // namespace

void ShowNameLine(ControlModel& window, const NameLineCheck& check) {
  ShowView(window, NameLineOf(check.plan, check.folderExists));
  // The settings panel says when the output folder decides the number format.
  window.SetToolTip(control_names::kNumberFormatBox, NumberFormatToolTip(check.plan.number));
}

void UpdateNameLine(ControlModel& window, FileHost& files, const Text& trackedCity,
                    const Text& trackedProjectName) {
  if (window.IsDestroyed()) return;
  ShowNameLine(window, CheckNameLine(PlanCreation(window, trackedCity, trackedProjectName), files));
}

void NameLine::Update(const Text& trackedCity, const Text& trackedProjectName) {
  if (window_.IsDestroyed()) return;
  if (work_ == nullptr) {
    ShowNameLine(window_, CheckNameLine(PlanCreation(window_, trackedCity, trackedProjectName),
                                        files_, &registers_));
    return;
  }
  latest_ = PlanCreation(window_, trackedCity, trackedProjectName);
  ++generation_;
  kept_ = false;
  // What the window alone tells: the number, the folder's existence and
  // what stands in its way follow from the check.
  ShowView(window_, latest_.refusal.empty()
                        ? NameLineView{.text = latest_.folderName, .toolTip = latest_.folderPath}
                        : NameLineOf(latest_, false));
  if (!checking_) StartCheck();
}

void NameLine::StartCheck() {
  checking_ = true;
  const unsigned generation = generation_;
  // The worker owns its copy of the plan and the place of its result.
  auto check = std::make_shared<std::optional<NameLineCheck>>();
  FileHost* files = &files_;
  RegisterCache* registers = &registers_;
  work_->Run(
      [check, files, registers, plan = latest_]() mutable {
        *check = CheckNameLine(std::move(plan), *files, registers);
        return Bytes();
      },
      [this, check, generation](Bytes) {
        checking_ = false;
        if (window_.IsDestroyed() || kept_) return;
        if (generation == generation_) {
          // No worker could be had: the check runs here after all.
          ShowNameLine(window_,
                       check->has_value() ? **check : CheckNameLine(latest_, files_, &registers_));
        } else {
          StartCheck();  // the inputs changed meanwhile: check them as they stand
        }
      });
}

}  // namespace tarnwick
