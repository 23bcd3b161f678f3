/*
 * Creates every missing folder of a path, one level at a time: MakeAll cuts the path at each
 * separator after its root and calls MakeOne for each prefix, which consults known_, a cache of
 * folders already seen and whether this object made them, before asking the host.
 */
#include "core/unzip_directories.h"

namespace tarnwick {
namespace {

constexpr std::size_t kMaxKnown = 1024;

bool IsSeparator(TextView path, std::size_t i) { return path[i] == '\\' || path[i] == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Only one-byte separators count. For "\\srv\share\a" the fourth separator is at 11, so the root
// is "\\srv\share\", 12 bytes; a UNC path with fewer separators is all root.
std::size_t RootLengthOf(TextView path) {
  if (path.size() >= 2 && IsSeparator(path, 0) && IsSeparator(path, 1)) {
    // UNC: "\\server\share" cannot be created; skip both names.
    std::size_t separators = 2;
    std::size_t end = path.size();
    ForEachCharacter(path.substr(2), [&](std::size_t i, std::size_t length) {
      if (length == 1 && IsSeparator(path, i + 2) && end == path.size() && ++separators == 4) {
        end = i + 3;
      }
    });
    return end;
  }
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    return path.size() >= 3 && IsSeparator(path, 2) ? 3 : 2;
  }
  return !path.empty() && IsSeparator(path, 0) ? 1 : 0;
}

bool DirectoryChain::MakeOne(const Text& path, bool parentMade, bool& made) {
  made = false;
  if (const auto it = known_.find(path); it != known_.end()) {
    made = it->second;
    return true;
  }
  // A parent made just now cannot hold this folder yet, so the existence query is skipped.
  bool exists = !parentMade && host_.IsDirectory(path);
  if (!exists && host_.MakeDirectory(path)) {
    ++created_;
    made = true;
    exists = true;
  }
  if (!exists) exists = host_.IsDirectory(path);  // made meanwhile by another process
  if (exists) {
    // Clearing the whole cache at 1024 entries bounds its memory; later calls just ask the host
    // again.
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
  ForEachCharacter(TextView(path).substr(root), [&](std::size_t i, std::size_t length) {
    const std::size_t at = i + root;
    if (!ok || length != 1 || !IsSeparator(path, at)) return;
    // Empty names from doubled separators ("a\\b") make no call.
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
