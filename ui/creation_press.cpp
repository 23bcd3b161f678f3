#include "ui/creation_press.h"

#include <condition_variable>
#include <mutex>

#include "core/text/message_text.h"
#include "creation/creation_run.h"
#include "creation/creation_run_texts.h"
#include "settings/request_from_controls.h"
#include "ui/field_focus.h"
#include "ui/main_window_description.h"

namespace tarnwick {
using namespace control_names;

CreationRequest RequestFromWindow(const ControlModel& window, const Text& trackedCity,
                                  const Text& trackedProjectName) {
  return RequestFromControls(window, window.Date(kDatePicker), trackedCity, trackedProjectName);
}

CreationPlan PlanCreation(const ControlModel& window, const Text& trackedCity,
                          const Text& trackedProjectName) {
  return PlanCreation(RequestFromWindow(window, trackedCity, trackedProjectName));
}

CreationPlan PlanCreation(const ControlModel& window, FileHost& files, const Text& trackedCity,
                          const Text& trackedProjectName) {
  return CompletePlan(PlanCreation(window, trackedCity, trackedProjectName), files);
}

namespace {

// The run of one press: the creation run's steps, with the window's own
// around them. Check and Make touch no window and may run on any thread;
// the others run on the window's.
class PressRun {
 public:
  // `plan` as read from the window, not yet completed by the host.
  PressRun(ControlModel& window, CreationHosts hosts, const CreationRunOptions& options,
           CreationPlan plan)
      : window_(window), run_(hosts, options, std::move(plan)) {}

  CreationRun& core() { return run_; }

  // A refusal is shown, then the input it names takes the focus; similar
  // projects are asked about.
  bool Agreed() {
    return run_.Agreed(
        [this](const Text& refusal) {
          window_.ShowMessage(refusal, MessageKind::Warning);
          FocusField(window_, run_.RefusedField());
        },
        [this](const Text& question) { return window_.AskYesNo(question); });
  }

  // What the making found told, the settings stored, the folder opened and
  // the window's end.
  CreationOutcome Finish(Text& trackedCity) {
    const bool made = run_.Finish(window_, [this](const Text& text, CreationRun::Told kind) {
      switch (kind) {
        case CreationRun::Told::Refusal:
          window_.ShowMessage(text, MessageKind::Warning);
          return;
        case CreationRun::Told::Failure:
          window_.ShowMessage(WrappedForMessage(text), MessageKind::Error);
          return;
        case CreationRun::Told::Information:
          window_.ShowMessage(WrappedForMessage(text), MessageKind::Information);
          return;
      }
    });
    if (run_.ClaimRefusal().empty()) trackedCity = run_.plan().halfWidthCity;
    // Destroyed, not closed: the closing handler would store the settings again.
    if (made) window_.Destroy();
    return run_.outcome();
  }

 private:
  ControlModel& window_;
  CreationRun run_;
};

}  // namespace

CreationOutcome RunCreation(ControlModel& window, CreationHosts hosts, Text& trackedCity,
                            const Text& trackedProjectName, const CreationRunOptions& options) {
  PressRun run(window, hosts, options, PlanCreation(window, trackedCity, trackedProjectName));
  run.core().Check();
  if (!run.Agreed()) return run.core().outcome();
  run.core().Make();
  return run.Finish(trackedCity);
}

namespace {

class CreationInBackground final : public CreationInProgress,
                                   public std::enable_shared_from_this<CreationInBackground> {
 public:
  CreationInBackground(ControlModel& window, CreationHosts hosts, BackgroundWork& work,
                       Text& trackedCity, const Text& trackedProjectName,
                       std::function<void(const CreationOutcome&)> finished)
      : work_(work),
        trackedCity_(trackedCity),
        finished_(std::move(finished)),
        run_(window, hosts, options_, PlanCreation(window, trackedCity, trackedProjectName)) {}

  void Start() { OffTheWindowsThread(&CreationRun::Check, &CreationInBackground::Checked); }

  bool Running() const override { return running_; }

  void EndWithTheWindow() override {
    running_ = false;
    std::unique_lock<std::mutex> lock(mutex_);
    abandoned_ = true;
    stepEnded_.wait(lock, [this] { return !stepRunning_; });
  }

 private:
  using RunStep = void (CreationRun::*)();
  using WindowStep = void (CreationInBackground::*)();

  // Runs `step` on a worker, then `then` on the window's thread while the
  // run goes on. A step that no worker took (none to be had) runs here.
  void OffTheWindowsThread(RunStep step, WindowStep then) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stepRan_ = false;
    }
    const std::shared_ptr<CreationInBackground> self = shared_from_this();
    work_.Run(
        [self, step] {
          {
            const std::lock_guard<std::mutex> lock(self->mutex_);
            if (self->abandoned_) return Bytes();
            self->stepRunning_ = true;
          }
          (self->run_.core().*step)();
          const std::lock_guard<std::mutex> lock(self->mutex_);
          self->stepRunning_ = false;
          self->stepRan_ = true;
          self->stepEnded_.notify_all();
          return Bytes();
        },
        [self, step, then](const Bytes&) {
          if (!self->running_) return;
          bool ran = false;
          {
            const std::lock_guard<std::mutex> lock(self->mutex_);
            ran = self->stepRan_;
          }
          if (!ran) (self->run_.core().*step)();
          ((*self).*then)();
        });
  }

  void Checked() {
    if (!run_.Agreed()) {
      End(run_.core().outcome());
      return;
    }
    OffTheWindowsThread(&CreationRun::Make, &CreationInBackground::Made);
  }

  void Made() { End(run_.Finish(trackedCity_)); }

  void End(const CreationOutcome& outcome) {
    running_ = false;
    if (finished_) finished_(outcome);
  }

  BackgroundWork& work_;
  Text& trackedCity_;
  const std::function<void(const CreationOutcome&)> finished_;
  const CreationRunOptions options_;
  PressRun run_;
  bool running_ = true;  // the window's thread's
  std::mutex mutex_;
  std::condition_variable stepEnded_;
  bool abandoned_ = false;    // the window has ended the run
  bool stepRunning_ = false;  // a worker runs a step
  bool stepRan_ = false;      // the last step has run on a worker
};

}  // namespace

std::shared_ptr<CreationInProgress> StartCreation(
    ControlModel& window, CreationHosts hosts, BackgroundWork& work, Text& trackedCity,
    const Text& trackedProjectName, std::function<void(const CreationOutcome&)> finished) {
  auto run = std::make_shared<CreationInBackground>(window, hosts, work, trackedCity,
                                                    trackedProjectName, std::move(finished));
  run->Start();
  return run;
}

}  // namespace tarnwick
