#include "core/numbers/register_cache.h"

#include <algorithm>

namespace tarnwick {

std::shared_ptr<const RegisterCells> RegisterCache::ReadingOf(FileHost& host,
                                                              const HostText& path) {
  // The stamp is taken before the bytes are read: a change in between
  // leaves a reading newer than its stamp, which the next look reads again.
  const std::optional<FileStamp> stamp = host.FileStampOf(path);
  const auto isPath = [&path](const Kept& kept) { return kept.path == path; };
  if (stamp) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = std::find_if(kept_.begin(), kept_.end(), isPath);
    if (found != kept_.end() && found->stamp == *stamp) {
      std::rotate(kept_.begin(), found, found + 1);
      return kept_.front().cells;
    }
  }
  // Read and scanned without the lock: another thread may look meanwhile.
  const std::optional<Bytes> bytes = host.ReadFileBytes(path);
  auto cells =
      std::make_shared<const RegisterCells>(bytes ? RegisterCells(*bytes) : RegisterCells());
  const std::lock_guard<std::mutex> lock(mutex_);
  kept_.erase(std::remove_if(kept_.begin(), kept_.end(), isPath), kept_.end());
  if (stamp && bytes && bytes->size() == stamp->size) {
    kept_.insert(kept_.begin(), Kept{path, *stamp, cells});
    if (kept_.size() > kKeptRegisters) kept_.resize(kKeptRegisters);
  }
  return cells;
}

}  // namespace tarnwick
