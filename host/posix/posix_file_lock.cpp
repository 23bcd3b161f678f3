// The settings store's lock and the clean-up of interrupted replacements.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "host/posix/posix_handles.h"
#include "host/posix/posix_host.h"

namespace tarnwick {
namespace {

// Holds the lock file open and locked. The file is removed while the lock
// is still held, so a waiter that then gets the lock on the removed file
// sees that the name no longer leads to it and starts over.
class PosixFileLock final : public FileLock {
 public:
  PosixFileLock(UniqueFd descriptor, NativePath path)
      : descriptor_(std::move(descriptor)), path_(std::move(path)) {}
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;
  // The name goes first, then the descriptor and with it the lock.
  ~PosixFileLock() override { ::unlink(path_.c_str()); }

 private:
  UniqueFd descriptor_;
  NativePath path_;
};

bool SameFile(int descriptor, const NativePath& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(descriptor, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool IsTemporaryCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// What follows "<name>." in a temporary of ours: mkostemps' six letters and
// digits and the ending. Earlier versions left off the ending; six
// lower-case letters alone could as well be a word a user chose
// ("QKVA.ini.backup"), so such a name is left alone.
bool IsTemporarySuffix(const std::string& suffix) {
  constexpr std::size_t kRandomLength = 6;
  const bool withEnding = suffix.size() == kRandomLength + kTemporaryEnding.size() &&
                          suffix.compare(kRandomLength, std::string::npos, kTemporaryEnding) == 0;
  if (!withEnding && suffix.size() != kRandomLength) return false;
  bool allLower = true;
  for (std::size_t i = 0; i < kRandomLength; ++i) {
    if (!IsTemporaryCharacter(suffix[i])) return false;
    allLower = allLower && suffix[i] >= 'a' && suffix[i] <= 'z';
  }
  return withEnding || !allLower;
}

}  // namespace

std::unique_ptr<FileLock> PosixHost::LockExclusively(const HostText& path,
                                                     int timeoutMilliseconds) {
  const NativePath lockPath(NativePathOf(path).utf8 + ".lock");
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  while (true) {
    UniqueFd descriptor(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!descriptor.valid()) {
      lastError_ = errno;
      return nullptr;
    }
    if (::flock(descriptor.get(), LOCK_EX | LOCK_NB) == 0) {
      if (SameFile(descriptor.get(), lockPath)) {
        return std::make_unique<PosixFileLock>(std::move(descriptor), lockPath);
      }
      continue;  // the holder before us removed it: take the new one
    }
    const int error = errno;
    descriptor = UniqueFd();
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      lastError_ = error;
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int PosixHost::RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds) {
  const std::string native = NativePathOf(path).utf8;
  const std::size_t slash = native.rfind('/');
  const NativePath folder(slash == std::string::npos ? "./" : native.substr(0, slash + 1));
  const std::string prefix = (slash == std::string::npos ? native : native.substr(slash + 1)) + ".";
  const UniqueDir directory(::opendir(folder.c_str()));
  if (!directory.valid()) return 0;
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  while (const dirent* entry = ::readdir(directory.get())) {
    const std::string name = entry->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        !IsTemporarySuffix(name.substr(prefix.size()))) {
      continue;
    }
    const NativePath candidate(folder.utf8 + name);
    struct stat info {};
    if (::lstat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        now - info.st_mtime < minimumAgeSeconds) {
      continue;
    }
    if (::unlink(candidate.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace tarnwick
