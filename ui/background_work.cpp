#include "ui/background_work.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tarnwick {

// What the owner and its workers share; it lives until the last of them
// lets go of it.
struct BackgroundWork::Shared {
  std::mutex mutex;
  std::function<void()> wake;  // empty once the owner is gone
  std::vector<std::pair<unsigned, Bytes>> finished;
};

BackgroundWork::BackgroundWork(std::function<void()> wake) : shared_(std::make_shared<Shared>()) {
  shared_->wake = std::move(wake);
}

BackgroundWork::~BackgroundWork() {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->wake = nullptr;
  shared_->finished.clear();
}

void BackgroundWork::Run(std::function<Bytes()> work, std::function<void(Bytes)> done) {
  const unsigned id = nextId_++;
  continuations_.emplace(id, std::move(done));
  try {
    std::thread([shared = shared_, id, work = std::move(work)] {
      Bytes result = work();
      const std::lock_guard<std::mutex> lock(shared->mutex);
      if (!shared->wake) return;
      shared->finished.emplace_back(id, std::move(result));
      shared->wake();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the work fails as a fetch without network would.
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->finished.emplace_back(id, Bytes());
    if (shared_->wake) shared_->wake();
  }
}

int BackgroundWork::DeliverFinished() {
  std::vector<std::pair<unsigned, Bytes>> finished;
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    finished.swap(shared_->finished);
  }
  int ran = 0;
  for (auto& [id, result] : finished) {
    const auto found = continuations_.find(id);
    if (found == continuations_.end()) continue;
    const std::function<void(Bytes)> done = std::move(found->second);
    continuations_.erase(found);
    done(std::move(result));
    ++ran;
  }
  return ran;
}

}  // namespace tarnwick
