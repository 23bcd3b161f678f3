// The POSIX host's answers about files and file systems for template fills:
// what a path is, free space, and whether names ignore letter case.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "host/code_page.h"
#include "host/directory_listing.h"
#include "host/posix/posix_handles.h"
#include "host/posix/posix_host.h"

namespace tarnwick {
namespace {

#ifndef FS_CASEFOLD_FL
// The per-folder case-folding flag of the inode, for headers that do not define it.
#define FS_CASEFOLD_FL 0x40000000
#endif

// File systems whose names ignore case, by their statfs magic numbers:
// FAT, exFAT, SMB and CIFS shares, VirtualBox shared folders.
bool IsCaseInsensitiveFileSystem(long type) {
  switch (static_cast<unsigned long>(type)) {
    case 0x4d44:      // MSDOS_SUPER_MAGIC
    case 0x2011BAB0:  // EXFAT_SUPER_MAGIC
    case 0xFF534D42:  // CIFS_SUPER_MAGIC
    case 0xFE534D42:  // SMB2_SUPER_MAGIC
    case 0x517B:      // SMB_SUPER_MAGIC
    case 0x786f4256:  // VBOXSF
      return true;
    default:
      return false;
  }
}

// Swaps only ASCII letters; the bytes of UTF-8 sequences are all 0x80 or more and stay as they
// are.
char SwappedCase(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

// Whether the path with the letters of its last component that holds any
// swapped still names the same folder; nothing when no component below
// the root has an ASCII letter.
std::optional<bool> SameFolderInOtherCase(const NativePath& path, const struct stat& folder) {
  const std::string& native = path.utf8;
  std::size_t end = native.size();
  while (end > 1 && native[end - 1] == '/') --end;
  while (end > 1) {
    // With no "/" before end, rfind gives npos and adding 1 wraps to 0, the start of a relative
    // path.
    const std::size_t start = native.rfind('/', end - 1) + 1;
    NativePath swapped = path;
    bool changed = false;
    for (std::size_t i = start; i < end; ++i) {
      const char c = SwappedCase(native[i]);
      changed = changed || c != native[i];
      swapped.utf8[i] = c;
    }
    // The first component from the end that holds a letter decides. Example: in "/srv/Data/123"
    // the "123" has none, so "/srv/dATA/123" is tried, and it counts only if it reaches the same
    // device and inode.
    if (changed) {
      struct stat other {};
      return ::stat(swapped.c_str(), &other) == 0 && other.st_dev == folder.st_dev &&
             other.st_ino == folder.st_ino;
    }
    // A component that starts at 0 or 1 was the first one, so the walk stops.
    if (start <= 1) break;
    end = start - 1;
  }
  return std::nullopt;
}

}  // namespace

FileKind PosixHost::KindOf(const HostText& path) {
  struct stat info {};
  // An empty path answers Missing without a system call; stat follows links, so a link to a folder
  // is a Directory.
  if (path.empty() || ::stat(NativePathOf(path).c_str(), &info) != 0) return FileKind::Missing;
  if (S_ISREG(info.st_mode)) return FileKind::File;
  if (S_ISDIR(info.st_mode)) return FileKind::Directory;
  return FileKind::Other;
}

std::optional<std::uint64_t> PosixHost::FreeSpaceAt(const HostText& path) {
  struct statvfs info {};
  if (path.empty() || ::statvfs(NativePathOf(path).c_str(), &info) != 0) {
    lastError_ = errno;
    return std::nullopt;
  }
  // f_bavail counts the blocks open to unprivileged users, and f_frsize is the unit those counts
  // use.
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

bool PosixHost::NamesIgnoreCase(const HostText& path) {
  const NativePath native = NativePathOf(path);
  struct stat folder {};
  if (path.empty() || ::stat(native.c_str(), &folder) != 0) return false;
  // ext4 and f2fs fold case per folder.
  const UniqueFd fd(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  long flags = 0;
  // A folder with the casefold flag ignores case whatever its file system; a failure of open or
  // ioctl just moves on to the next test.
  if (fd.valid() && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
      (flags & FS_CASEFOLD_FL) != 0) {
    return true;
  }
  // Next comes a direct test of the folder under another letter case; known file system types
  // decide only when no letter can be swapped.
  if (const std::optional<bool> same = SameFolderInOtherCase(native, folder)) return *same;
  struct statfs system {};
  return ::statfs(native.c_str(), &system) == 0 && IsCaseInsensitiveFileSystem(system.f_type);
}

}  // namespace tarnwick

namespace tarnwick {
namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kUnixEpochInFileTime = 116444736000000000ULL;

// Times before 1970 give nothing. Example: 1 second and 500 ns after 1970 give
// kUnixEpochInFileTime plus 10000005.
std::optional<std::uint64_t> FileTimeOfTimespec(const timespec& time) {
  if (time.tv_sec < 0) return std::nullopt;
  return kUnixEpochInFileTime + static_cast<std::uint64_t>(time.tv_sec) * 10000000ULL +
         static_cast<std::uint64_t>(time.tv_nsec) / 100;
}

// Reads an open folder; readdir tells a failure from the end by errno.
class PosixDirectoryReader final : public DirectoryReader {
 public:
  explicit PosixDirectoryReader(DIR* directory) : directory_(directory) {}

  bool IsOpen() const { return directory_.valid(); }
  int Error() const { return error_; }

  // readdir returns null both at the end and on failure, so errno is cleared first to tell the two
  // apart.
  ListingStep Next(DirectoryEntry& entry) override {
    errno = 0;
    const dirent* found = ::readdir(directory_.get());
    if (!found) {
      error_ = errno;
      return error_ == 0 ? ListingStep::End : ListingStep::Failed;
    }
    // lossless records whether every character of the name had a code page 936 form.
    entry.name = Cp936FromUtf8(found->d_name, &entry.lossless);
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW makes a link report as Link rather than as its target; an entry that
    // cannot be examined is Other, and only regular files get a size.
    if (::fstatat(::dirfd(directory_.get()), found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      entry.kind = FileKind::Other;
    } else if (S_ISLNK(info.st_mode)) {
      entry.kind = FileKind::Link;
    } else if (S_ISDIR(info.st_mode)) {
      entry.kind = FileKind::Directory;
    } else if (S_ISREG(info.st_mode)) {
      entry.kind = FileKind::File;
      entry.size = static_cast<std::uint64_t>(info.st_size);
    }
    return ListingStep::Entry;
  }

 private:
  UniqueDir directory_;
  int error_ = 0;
};

}  // namespace

std::optional<std::vector<DirectoryEntry>> PosixHost::ListDirectory(const HostText& path) {
  // An empty path makes no opendir call and leaves the reader closed.
  PosixDirectoryReader reader(path.empty() ? nullptr : ::opendir(NativePathOf(path).c_str()));
  if (!reader.IsOpen()) {
    lastError_ = errno;
    return std::nullopt;
  }
  std::optional<std::vector<DirectoryEntry>> entries = ReadAllEntries(reader);
  // After a failed read, the host keeps the errno that readdir left.
  if (!entries) lastError_ = reader.Error();
  return entries;
}

FileTimes PosixHost::FileTimesOf(const HostText& path) {
  struct stat info {};
  if (path.empty() || ::stat(NativePathOf(path).c_str(), &info) != 0) return {};
  FileTimes times;
  times.modified = FileTimeOfTimespec(info.st_mtim);
  times.accessed = FileTimeOfTimespec(info.st_atim);
  return times;
}

std::optional<FileStamp> PosixHost::FileStampOf(const HostText& path) {
  struct stat info {};
  if (path.empty() || ::stat(NativePathOf(path).c_str(), &info) != 0) {
    lastError_ = errno;
    return std::nullopt;
  }
  const std::optional<std::uint64_t> modified = FileTimeOfTimespec(info.st_mtim);
  // Only a regular file with a time from 1970 on has a stamp; these two refusals leave lastError_
  // unchanged.
  if (!S_ISREG(info.st_mode) || !modified) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(info.st_size), *modified};
}

}  // namespace tarnwick
