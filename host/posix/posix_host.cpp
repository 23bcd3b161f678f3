#include "host/posix/posix_host.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/text/path.h"
#include "host/code_page.h"
#include "host/posix/posix_files.h"
#include "host/posix/posix_handles.h"

namespace tarnwick {
namespace {

// The whole of a small file, empty when it cannot be read. Opened
// close-on-exec, as every descriptor of the host, so that no program started
// meanwhile inherits it.
std::string ContentOf(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string content;
  if (!fd.valid()) return content;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

// A folder from ~/.config/user-dirs.dirs (XDG_DOCUMENTS_DIR="$HOME/Documents").
NativePath XdgUserDirectory(const char* name) {
  if (const char* fromEnvironment = std::getenv(name); fromEnvironment && *fromEnvironment) {
    return NativePath(fromEnvironment);
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  std::string config = std::string(home) + "/.config";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) config = xdg;
  std::istringstream file(ContentOf(config + "/user-dirs.dirs"));
  std::string line;
  const std::string prefix = std::string(name) + "=\"";
  while (std::getline(file, line)) {
    if (line.rfind(prefix, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return NativePath(std::move(value));
  }
  return {};
}

NativePath SelfExecutable() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return NativePath(n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string());
}

}  // namespace

PosixHost::PosixHost(PosixHostFolders folders) : folders_(std::move(folders)) {}

HostText PosixHost::SpecialFolderPath(SpecialFolder folder) {
  NativePath native = folder == SpecialFolder::Documents ? folders_.documents : folders_.desktop;
  if (native.empty()) {
    native = XdgUserDirectory(folder == SpecialFolder::Documents ? "XDG_DOCUMENTS_DIR"
                                                                 : "XDG_DESKTOP_DIR");
  }
  struct stat info {};
  if (native.empty() || ::stat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  bool lossless = false;
  const HostText path = HostTextOf(native, &lossless);
  if (!lossless) return {};  // a name the program's texts cannot hold
  return WithSeparatorAtEnd(WithoutSeparatorsAtEnd(path));
}

// There is no dialog on this side: the folder browser and the file dialog
// answer like a cancel, which callers already handle.
HostText PosixHost::PickFolder(const HostText&, const HostText&) { return {}; }
std::optional<HostText> PosixHost::PickOpenFile(const OpenFileDialogSetup&) { return std::nullopt; }

// symlink() never replaces what is there, a dangling link included.
bool PosixHost::CreateShortcut(const HostText& linkPath, const HostText& target) {
  if (::symlink(NativePathOf(target).c_str(), NativePathOf(linkPath).c_str()) != 0) {
    lastError_ = errno;
    return false;
  }
  return true;
}

std::optional<HostText> PosixHost::ShortcutTarget(const HostText& linkPath) {
  const NativePath link = NativePathOf(linkPath);
  struct stat info {};
  if (::lstat(link.c_str(), &info) != 0) {
    // A missing folder too: creating the link then fails with the reason.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    lastError_ = errno;
    return HostText();
  }
  if (!S_ISLNK(info.st_mode)) return HostText();
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return HostText();
  target.resize(static_cast<std::size_t>(length));
  // A relative link counts from the folder it lies in.
  if (!target.starts_with('/')) target = link.utf8.substr(0, link.utf8.rfind('/') + 1) + target;
  bool lossless = false;
  HostText path = HostTextOf(NativePath(std::move(target)), &lossless);
  return lossless ? path : HostText();
}

bool PosixHost::IsSameItem(const HostText& first, const HostText& second) {
  struct stat a {};
  struct stat b {};
  return !first.empty() && !second.empty() && ::stat(NativePathOf(first).c_str(), &a) == 0 &&
         ::stat(NativePathOf(second).c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool PosixHost::MakeDirectory(const HostText& path) {
  if (::mkdir(NativePathOf(path).c_str(), 0777) != 0) {
    lastError_ = errno;
    return false;
  }
  return true;
}

bool PosixHost::ReplaceFileAtomically(const HostText& path, const Bytes& bytes) {
  const NativePath native = NativePathOf(path);
  // Windows refuses to replace a read-only file; so does this host.
  if (::access(native.c_str(), F_OK) == 0 && ::access(native.c_str(), W_OK) != 0) {
    lastError_ = errno;
    return false;
  }
  // The ending tells the store's clean-up this file is ours, whatever six
  // characters mkostemps picks.
  NativePath temporary(native.utf8 + ".XXXXXX" + std::string(kTemporaryEnding));
  UniqueFd fd(
      ::mkostemps(temporary.utf8.data(), static_cast<int>(kTemporaryEnding.size()), O_CLOEXEC));
  if (!fd.valid()) {
    lastError_ = errno;
    return false;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // mkostemps makes the file private; give it the permissions a new file gets.
  ok = ok && ::fchmod(fd.get(), 0666 & ~CreationMask()) == 0 && ::fsync(fd.get()) == 0;
  ok = ::close(fd.Release()) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), native.c_str()) == 0;
  if (!ok) {
    lastError_ = errno;
    ::unlink(temporary.c_str());
  }
  return ok;
}

bool PosixHost::CopyFileTo(const HostText& source, const HostText& destination) {
  const std::optional<Bytes> bytes = ReadFileBytes(source);
  return bytes && ReplaceFileAtomically(destination, *bytes);
}

bool PosixHost::RenameFile(const HostText& from, const HostText& to, bool replace) {
  const NativePath source = NativePathOf(from);
  const NativePath destination = NativePathOf(to);
  if (replace) {
    // Windows refuses to replace a read-only file; so does this host.
    if (::access(destination.c_str(), F_OK) == 0 && ::access(destination.c_str(), W_OK) != 0) {
      lastError_ = EACCES;
      return false;
    }
    if (::rename(source.c_str(), destination.c_str()) == 0) return true;
    lastError_ = errno;
    return false;
  }
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    lastError_ = errno;
    return false;
  }
  // File systems without the flag (network shares, some FUSE ones): a hard
  // link fails just as surely when the name is taken.
  if (::link(source.c_str(), destination.c_str()) == 0) {
    ::unlink(source.c_str());
    return true;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
    lastError_ = errno;
    return false;
  }
  // Nor hard links (FAT, exFAT): a look just before the rename is the best
  // there is.
  struct stat info {};
  if (::lstat(destination.c_str(), &info) == 0) {
    lastError_ = EEXIST;
    return false;
  }
  if (::rename(source.c_str(), destination.c_str()) == 0) return true;
  lastError_ = errno;
  return false;
}

bool PosixHost::DeleteFileAt(const HostText& path) {
  if (::unlink(NativePathOf(path).c_str()) != 0) {
    lastError_ = errno;
    return false;
  }
  return true;
}

bool PosixHost::FileExists(const HostText& path) {
  struct stat info {};
  return !path.empty() && ::stat(NativePathOf(path).c_str(), &info) == 0;
}

bool PosixHost::IsDirectory(const HostText& path) {
  struct stat info {};
  return !path.empty() && ::stat(NativePathOf(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PosixHost::SetNormalAttributes(const HostText& path) {
  if (::chmod(NativePathOf(path).c_str(), 0666 & ~CreationMask()) != 0) {
    lastError_ = errno;
    return false;
  }
  return true;
}

std::unique_ptr<ReadableFile> PosixHost::OpenForReading(const HostText& path) {
  auto file = OpenPosixFileForReading(NativePathOf(path));
  if (!file) lastError_ = errno;
  return file;
}

std::unique_ptr<WritableFile> PosixHost::CreateForWriting(const HostText& path) {
  auto file = CreatePosixFileForWriting(NativePathOf(path));
  if (!file) lastError_ = errno;
  return file;
}

// Linux has no short names: the path itself, when it names something.
HostText PosixHost::ShortPathOf(const HostText& path) {
  return FileExists(path) ? path : HostText();
}

HostText PosixHost::ProgramDirectory() {
  const std::string self = SelfExecutable().utf8;
  return HostTextOf(NativePath(self.substr(0, self.rfind('/'))));
}

HostText PosixHost::ProgramFileName() {
  const std::string self = SelfExecutable().utf8;
  return Cp936FromUtf8(self.substr(self.rfind('/') + 1));
}

thread_local int PosixHost::lastError_ = 0;

HostText PosixHost::LastErrorMessage() { return Cp936FromUtf8(std::strerror(lastError_)); }

void PosixHost::TerminateSelf() { ::_exit(0); }

std::unique_ptr<WritableFile> PosixHost::CreateNewForWriting(const HostText& path) {
  auto file = CreateNewPosixFileForWriting(NativePathOf(path));
  if (!file) lastError_ = errno;
  return file;
}

}  // namespace tarnwick
