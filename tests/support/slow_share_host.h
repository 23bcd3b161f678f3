// A file server that answers only when let, for tests of what a window
// asks off its own thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/forwarding_host.h"

namespace tarnwick::testing {

// A file server that answers only when let: every file call off the
// window's thread waits at a gate. Calls are recorded with the thread
// they ran on; a call on the window's thread does not wait (the test
// would hang instead of failing).
class SlowShareHost : public ForwardingHost {
 public:
  explicit SlowShareHost(HostServices& inner)
      : ForwardingHost(inner), windowThread_(std::this_thread::get_id()) {}

  void Open() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  int CallsOnWindowThread() const { return Count(true); }
  int CallsOnWorkers() const { return Count(false); }

  bool IsDirectory(const HostText& path) override {
    Wait();
    return ForwardingHost::IsDirectory(path);
  }
  bool FileExists(const HostText& path) override {
    Wait();
    return ForwardingHost::FileExists(path);
  }
  FileKind KindOf(const HostText& path) override {
    Wait();
    return ForwardingHost::KindOf(path);
  }
  std::optional<std::vector<DirectoryEntry>> ListDirectory(const HostText& path) override {
    Wait();
    return ForwardingHost::ListDirectory(path);
  }
  std::optional<FileStamp> FileStampOf(const HostText& path) override {
    Wait();
    return ForwardingHost::FileStampOf(path);
  }
  std::optional<Bytes> ReadFileBytes(const HostText& path) override {
    Wait();
    return ForwardingHost::ReadFileBytes(path);
  }
  std::unique_ptr<ReadableFile> OpenForReading(const HostText& path) override {
    Wait();
    return ForwardingHost::OpenForReading(path);
  }
  bool IsSameItem(const HostText& first, const HostText& second) override {
    Wait();
    return ForwardingHost::IsSameItem(first, second);
  }

 private:
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    const bool onWindow = std::this_thread::get_id() == windowThread_;
    callsOnWindow_.push_back(onWindow);
    if (!onWindow) opened_.wait(lock, [this] { return open_; });
  }
  int Count(bool onWindow) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    int count = 0;
    for (const bool call : callsOnWindow_) count += call == onWindow ? 1 : 0;
    return count;
  }

  const std::thread::id windowThread_;
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  std::vector<bool> callsOnWindow_;
};

}  // namespace tarnwick::testing
