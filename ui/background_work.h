// Work that must not hold up the window (a network fetch) runs on a worker
// thread; its result comes back to the window's thread, where the window's
// logic lives. A worker wakes the owner through a function given at
// construction (the real window posts itself a message); the owner's thread
// then calls DeliverFinished, which runs each finished work's continuation.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "host/host_services.h"

namespace tarnwick {

class BackgroundWork {
 public:
  // `wake` is called on a worker thread each time a result is ready; it
  // must make the owner's thread call DeliverFinished soon, and must not
  // block.
  explicit BackgroundWork(std::function<void()> wake);
  // Continuations still to come are dropped. A worker still running ends
  // on its own and its result goes nowhere.
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Runs `work` on a new worker thread; `done` runs later with its result,
  // inside DeliverFinished. `work` must own or outlive what it uses.
  void Run(std::function<Bytes()> work, std::function<void(Bytes)> done);
  // Runs the continuations of the works that have finished, in the order
  // they finished; returns how many ran.
  int DeliverFinished();
  // Works started whose continuation has not run yet.
  int Pending() const { return static_cast<int>(continuations_.size()); }

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::map<unsigned, std::function<void(Bytes)>> continuations_;
  unsigned nextId_ = 0;
};

}  // namespace tarnwick
