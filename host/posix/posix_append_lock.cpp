// Shared files that are appended to under a lock every process sees, and
// who and where the program runs.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "host/code_page.h"
#include "host/posix/posix_handles.h"
#include "host/posix/posix_host.h"

namespace tarnwick {
namespace {

// fcntl locks belong to the process, not to a descriptor: two threads of
// one process would both get one. Threads here take this first.
std::timed_mutex& ProcessAppendMutex() {
  // A function-local static, built on first use and shared by every thread of the process.
  static std::timed_mutex mutex;
  return mutex;
}

bool LockWholeFile(int descriptor, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far it grows
  // F_SETLK does not wait: a conflicting lock held elsewhere makes it fail at once with EACCES or
  // EAGAIN, which the opening loop retries.
  return ::fcntl(descriptor, F_SETLK, &lock) == 0;
}

// While it lives it holds the descriptor, both file locks and the process mutex, so other threads
// here wait on the mutex and other processes that lock the file wait on flock or fcntl.
class PosixLockedAppendFile final : public LockedAppendFile {
 public:
  PosixLockedAppendFile(UniqueFd descriptor, std::unique_lock<std::timed_mutex> threads)
      : descriptor_(std::move(descriptor)), threads_(std::move(threads)) {}
  PosixLockedAppendFile(const PosixLockedAppendFile&) = delete;
  PosixLockedAppendFile& operator=(const PosixLockedAppendFile&) = delete;
  // Both file locks are released in the body; the members then go in reverse order, the mutex
  // before the descriptor closes.
  ~PosixLockedAppendFile() override {
    LockWholeFile(descriptor_.get(), F_UNLCK);
    ::flock(descriptor_.get(), LOCK_UN);
  }

  // pread reads from offset 0 without moving the file position, and Append seeks to the end by
  // itself, so the two can be called in either order.
  std::optional<Bytes> ReadAll() override {
    Bytes bytes;
    char buffer[65536];
    for (off_t offset = 0;;) {
      const ssize_t n = ::pread(descriptor_.get(), buffer, sizeof buffer, offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(n));
      offset += n;
    }
  }

  bool Append(const Bytes& bytes) override {
    // The descriptor lacks O_APPEND, so each append seeks to the end; the held locks keep
    // cooperating writers from moving the end in between.
    if (::lseek(descriptor_.get(), 0, SEEK_END) < 0) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = ::write(descriptor_.get(), bytes.data() + written, bytes.size() - written);
      if (n < 0 && errno == EINTR) continue;
      // A write of zero bytes counts as a failure, so the loop cannot spin.
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return ::fsync(descriptor_.get()) == 0;
  }

 private:
  UniqueFd descriptor_;
  std::unique_lock<std::timed_mutex> threads_;
};

LockedAppendResult Refusal(SharedFileProblem problem, int error) {
  return {nullptr, problem, Cp936FromUtf8(std::strerror(error))};
}

}  // namespace

LockedAppendResult PosixHost::OpenLockedForAppending(const HostText& path,
                                                     int timeoutMilliseconds) {
  // One deadline covers both waits, for the process mutex and for the file locks.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  std::unique_lock threads(ProcessAppendMutex(), std::defer_lock);
  // A thread of this process holding the file past the deadline reads as Locked, just as another
  // process would.
  if (!threads.try_lock_until(deadline)) return Refusal(SharedFileProblem::Locked, EWOULDBLOCK);

  const NativePath native = NativePathOf(path);
  UniqueFd descriptor(::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!descriptor.valid()) {
    const int error = errno;
    // Permission and read-only errors read as ReadOnly, any other open failure as Unavailable.
    const bool readOnly = error == EACCES || error == EROFS || error == EPERM;
    return Refusal(readOnly ? SharedFileProblem::ReadOnly : SharedFileProblem::Unavailable, error);
  }
  struct stat info {};
  // Anything but a regular file is refused and reported with EISDIR's message, whatever it is.
  if (::fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Refusal(SharedFileProblem::Unavailable, EISDIR);
  }
  while (true) {
    // Both kinds, so that a program using either waits for us and we for it.
    if (::flock(descriptor.get(), LOCK_EX | LOCK_NB) == 0) {
      // flock is taken first; when fcntl then fails, flock is dropped before the next try, so
      // neither lock is held alone while waiting.
      if (LockWholeFile(descriptor.get(), F_WRLCK)) {
        return {std::make_unique<PosixLockedAppendFile>(std::move(descriptor), std::move(threads)),
                SharedFileProblem::None,
                {}};
      }
      const int error = errno;
      ::flock(descriptor.get(), LOCK_UN);
      // EACCES and EAGAIN mean another holder, worth waiting for; any other error ends the
      // attempt.
      if (error != EACCES && error != EAGAIN) {
        return Refusal(SharedFileProblem::Unavailable, error);
      }
    } else if (errno != EWOULDBLOCK) {
      return Refusal(SharedFileProblem::Unavailable, errno);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return Refusal(SharedFileProblem::Locked, EWOULDBLOCK);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

HostText PosixHost::UserName() {
  if (const passwd* user = ::getpwuid(::geteuid())) return Cp936FromUtf8(user->pw_name);
  return {};
}

HostText PosixHost::ComputerName() {
  char name[256] = {};
  // One byte less than the buffer is passed, so the zero filling keeps the name terminated even
  // when it is cut.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return Cp936FromUtf8(name);
}

}  // namespace tarnwick
