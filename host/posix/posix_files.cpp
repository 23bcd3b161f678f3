#include "host/posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix/posix_handles.h"
#include "host/posix/posix_host.h"

namespace tarnwick {

mode_t CreationMask() {
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  return mask;
}

namespace {

class PosixReadableFile final : public ReadableFile {
 public:
  explicit PosixReadableFile(UniqueFd fd) : fd_(std::move(fd)) {}
  PosixReadableFile(const PosixReadableFile&) = delete;
  PosixReadableFile& operator=(const PosixReadableFile&) = delete;

  std::size_t Read(void* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::read(fd_.get(), static_cast<char*>(buffer) + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error_ = true;
        PosixHost::RecordError(errno);
      }
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }
  bool Seek(std::int64_t offset, Origin origin) override {
    const int whence = origin == Origin::Begin     ? SEEK_SET
                       : origin == Origin::Current ? SEEK_CUR
                                                   : SEEK_END;
    return ::lseek(fd_.get(), static_cast<off_t>(offset), whence) >= 0;
  }
  std::int64_t Tell() override { return ::lseek(fd_.get(), 0, SEEK_CUR); }
  bool HasError() override { return error_; }
  bool CopiesInsideSystem() override { return true; }

  int fd() const { return fd_.get(); }

 private:
  UniqueFd fd_;
  bool error_ = false;
};

// The most one copy_file_range call is asked to copy; it copies less at
// the end of the file.
constexpr std::size_t kCopyChunk = std::size_t{1} << 30;

// Copies from `in` to `out` at their offsets inside the kernel. Whole: the
// end of `in` was reached; else the kernel refused or failed and the rest
// is left for a copy through a buffer, from the offsets where this stopped.
bool CopyInsideKernel(int in, int out) {
  bool copied = false;
  while (true) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kCopyChunk, 0);
    if (n > 0) {
      copied = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing at all from a file of some file systems (proc, sysfs) that
    // tell no size in advance: reading tells whether it is empty.
    return n == 0 && copied;
  }
}

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kUnixEpochInFileTime = 116444736000000000ULL;

timespec TimespecOf(std::uint64_t fileTime) {
  timespec result{};
  if (fileTime < kUnixEpochInFileTime) return result;
  const std::uint64_t since = fileTime - kUnixEpochInFileTime;
  result.tv_sec = static_cast<time_t>(since / 10000000ULL);
  result.tv_nsec = static_cast<long>((since % 10000000ULL) * 100);
  return result;
}

class PosixWritableFile final : public WritableFile {
 public:
  // `created`: the file did not exist before, so it has the ordinary
  // permissions of a new file already.
  PosixWritableFile(UniqueFd fd, bool created) : fd_(std::move(fd)), created_(created) {}
  ~PosixWritableFile() override { Close(); }
  PosixWritableFile(const PosixWritableFile&) = delete;
  PosixWritableFile& operator=(const PosixWritableFile&) = delete;

  bool Write(const void* data, std::size_t size) override {
    if (!fd_.valid()) return false;
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd_.get(), static_cast<const char*>(data) + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        PosixHost::RecordError(n < 0 ? errno : EIO);
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool SetTimes(const FileTimes& times) override {
    if (!fd_.valid()) return false;
    timespec both[2];
    both[0].tv_nsec = UTIME_OMIT;
    both[1].tv_nsec = UTIME_OMIT;
    if (times.accessed) both[0] = TimespecOf(*times.accessed);
    if (times.modified) both[1] = TimespecOf(*times.modified);
    pending_[0] = both[0];
    pending_[1] = both[1];
    hasTimes_ = true;
    return true;
  }
  ContentCopy CopyFrom(ReadableFile& source) override {
    auto* from = dynamic_cast<PosixReadableFile*>(&source);
    if (!from || !fd_.valid()) return ContentCopy::NotOffered;
    if (CopyInsideKernel(from->fd(), fd_.get())) return ContentCopy::Whole;
    // Refused (another file system, EXDEV; a kernel or file system without
    // it, ENOSYS, EOPNOTSUPP, EINVAL) or failed on one side: reading and
    // writing apart go on where it stopped and tell which side fails.
    return StreamContent(source, *this);
  }
  bool NormalAttributesOnClose() override {
    normalOnClose_ = true;
    return true;
  }
  bool Close() override {
    if (!fd_.valid()) return closedOk_;
    // As SetNormalAttributes, whose failure is not the file's either.
    if (normalOnClose_ && !created_) ::fchmod(fd_.get(), 0666 & ~CreationMask());
    // Times go on last: any write after them would move the modification time.
    bool ok = true;
    if (hasTimes_) ok = ::futimens(fd_.get(), pending_) == 0;
    if (!ok) PosixHost::RecordError(errno);
    if (::close(fd_.Release()) != 0) {
      PosixHost::RecordError(errno);
      ok = false;
    }
    closedOk_ = ok;
    return ok;
  }

 private:
  UniqueFd fd_;
  bool created_;
  bool normalOnClose_ = false;
  bool hasTimes_ = false;
  bool closedOk_ = false;
  timespec pending_[2]{};
};

}  // namespace

std::unique_ptr<ReadableFile> OpenPosixFileForReading(const NativePath& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return nullptr;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
    fd = UniqueFd();
    errno = EISDIR;
    return nullptr;
  }
  return std::make_unique<PosixReadableFile>(std::move(fd));
}

std::unique_ptr<WritableFile> CreatePosixFileForWriting(const NativePath& path) {
  // A new file first, which is the common case and needs no later chmod.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.valid()) return std::make_unique<PosixWritableFile>(std::move(fd), true);
  if (errno != EEXIST) return nullptr;
  fd = UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.valid()) return nullptr;
  return std::make_unique<PosixWritableFile>(std::move(fd), false);
}

std::unique_ptr<WritableFile> CreateNewPosixFileForWriting(const NativePath& path) {
  // O_EXCL also refuses a symbolic link at the path, whatever it points to.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.valid()) return nullptr;
  return std::make_unique<PosixWritableFile>(std::move(fd), true);
}

}  // namespace tarnwick
