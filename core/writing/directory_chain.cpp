/*
 * Builds a path's directories one component at a time, outermost first. MakeAll walks the
 * separators after the root and hands each prefix to MakeOne, which asks the known_ cache first
 * and the host only after that. A parent made just now lets its child skip the existence check,
 * and each success is cached along with whether this chain made it.
 */
#include "core/writing/directory_chain.h"

#include "core/text/path.h"

namespace tarnwick {
namespace {

constexpr std::size_t kMaxKnown = 1024;

}  // namespace

bool DirectoryChain::MakeOne(const Text& path, bool parentMade, bool& made) {
  made = false;
  if (const auto it = known_.find(path); it != known_.end()) {
    made = it->second;
    return true;
  }
  // A parent made by this chain cannot hold this folder yet, so the look is skipped and creation
  // is tried directly.
  bool exists = !parentMade && host_.IsDirectory(path);
  if (!exists && host_.MakeDirectory(path)) {
    ++created_;
    made = true;
    exists = true;
  }
  if (!exists) exists = host_.IsDirectory(path);  // made meanwhile by another process
  if (exists) {
    // Clearing everything at once keeps the cache bounded; later paths are simply asked of the
    // host again.
    if (known_.size() >= kMaxKnown) known_.clear();
    known_.emplace(path, made);
    return true;
  }
  failedPath_ = path;
  return false;
}

bool DirectoryChain::MakeAll(const Text& path) {
  if (const auto it = known_.find(path); it != known_.end()) {
    lastMade_ = it->second;
    return true;
  }
  const std::size_t root = RootLengthOf(path);
  std::size_t componentStart = root;
  bool ok = true;
  bool parentMade = false;
  bool made = false;
  ForEachSeparator(TextView(path).substr(root), [&](std::size_t i) {
    const std::size_t at = i + root;
    if (!ok) return;
    // Empty components, such as doubled separators, are skipped.
    if (at > componentStart) {
      ok = MakeOne(path.substr(0, at), parentMade, made);
      parentMade = made;
    }
    componentStart = at + 1;
  });
  if (ok && path.size() > componentStart) ok = MakeOne(path, parentMade, made);
  lastMade_ = made;
  return ok;
}

}  // namespace tarnwick
