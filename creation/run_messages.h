// The notes of one creation run for the user, gathered in order and told
// together: a front end shows them when the run ends (the window in one
// message box, the command-line tool on its error output).
#pragma once

#include <cstddef>
#include <optional>

#include "creation/creation_outcome.h"

namespace tarnwick {

class RunMessages {
 public:
  explicit RunMessages(CreationOutcome& outcome) : outcome_(outcome) {}
  // A step that failed or was skipped.
  void Add(const Text& message) {
    outcome_.messages.push_back(message);
    failure_ = true;
  }
  // Something the user should know of a step that went well.
  void Note(const Text& message) { outcome_.messages.push_back(message); }
  // Only this one is told: nothing else matters without a project folder.
  void ReplaceAllWith(const Text& message) {
    outcome_.messages.clear();
    told_ = 0;
    Add(message);
  }

  // What was not told yet, joined by blank lines, and whether it tells of a
  // failure; nothing when all was told. It counts as told from now on.
  struct Untold {
    Text text;
    bool failure = false;
  };
  std::optional<Untold> TakeUntold() {
    if (told_ == outcome_.messages.size()) return std::nullopt;
    Untold untold;
    for (; told_ < outcome_.messages.size(); ++told_) {
      if (!untold.text.empty()) untold.text += "\n\n";
      untold.text += outcome_.messages[told_];
    }
    untold.failure = failure_;
    failure_ = false;
    return untold;
  }

 private:
  CreationOutcome& outcome_;
  bool failure_ = false;
  std::size_t told_ = 0;
};

}  // namespace tarnwick
