// What the create button does: the creation run (creation/creation_run.h)
// with its inputs read from the window's controls and the two tracked
// values, and the window's own steps around it: a refusal or the question
// about similar projects in a message box, then the settings stored, what
// there is to tell shown, the folder opened in the file manager and the
// window destroyed.
//
// In the window a press runs through StartCreation, which keeps every step
// that asks the file system off the window's thread; the command-line tool
// runs the same steps at once through RunCreation.
#pragma once

#include <functional>
#include <memory>

#include "creation/creation_outcome.h"
#include "creation/creation_plan.h"
#include "creation/creation_run.h"
#include "creation/plan_completion.h"
#include "ui/background_work.h"
#include "ui/control_model.h"

namespace tarnwick {

// The request as the window's controls and the tracked values stand, read
// in the order of the run: date, city, the three free texts, date format,
// slots, separator, output directory, template.
CreationRequest RequestFromWindow(const ControlModel& window, const Text& trackedCity,
                                  const Text& trackedProjectName);

// The plan of that request (creation_plan.h), read without changing anything.
CreationPlan PlanCreation(const ControlModel& window, const Text& trackedCity,
                          const Text& trackedProjectName);
// The same completed by the host (plan_completion.h), as the name line shows it.
CreationPlan PlanCreation(const ControlModel& window, FileHost& files, const Text& trackedCity,
                          const Text& trackedProjectName);

// The run. Every message for the user goes through window.ShowMessage.
// `trackedCity` becomes its half-width form when the run goes ahead. The
// window is destroyed when the project folder exists at the end.
CreationOutcome RunCreation(ControlModel& window, CreationHosts hosts, Text& trackedCity,
                            const Text& trackedProjectName, const CreationRunOptions& options = {});

// A run the window started (StartCreation). Its steps that ask the file
// system, which a file server may keep waiting, run off the window's
// thread; its questions, its messages and the window's end run on the
// window's thread, in RunCreation's order.
class CreationInProgress {
 public:
  virtual ~CreationInProgress() = default;
  // Whether the run has not ended yet.
  virtual bool Running() const = 0;
  // The window is closing: waits until the step off the window's thread,
  // if one runs, has ended, so that what it makes is whole; the steps
  // after it on the window's thread are left out.
  virtual void EndWithTheWindow() = 0;
};

// Starts the run of a press in a window whose file-system work goes
// through `work`; `finished` runs on the window's thread once the run has
// ended, refused or not, unless the window ended it first. The tracked
// values must outlive the run.
std::shared_ptr<CreationInProgress> StartCreation(
    ControlModel& window, CreationHosts hosts, BackgroundWork& work, Text& trackedCity,
    const Text& trackedProjectName, std::function<void(const CreationOutcome&)> finished = {});

}  // namespace tarnwick
