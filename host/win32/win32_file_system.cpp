// The Windows host's answers about files and file systems for template
// fills: what a path is, free space, and whether names ignore letter case.
#include <windows.h>

#include "core/text/path.h"
#include "host/code_page.h"
#include "host/directory_listing.h"
#include "host/win32/reparse_points.h"
#include "host/win32/win32_handles.h"
#include "host/win32/win32_host.h"

namespace tarnwick {

FileKind Win32Host::KindOf(const HostText& path) {
  if (path.empty()) return FileKind::Missing;
  const std::wstring wide = WideFromCp936(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
  // Device names ("NUL", "COM1") and pipes have attributes too: only a
  // handle tells a file on a disk from them. Asking for attributes only
  // reads nothing and waits for nothing.
  UniqueHandle handle(CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return FileKind::Other;
  return GetFileType(handle.get()) == FILE_TYPE_DISK ? FileKind::File : FileKind::Other;
}

bool Win32Host::IsSameItem(const HostText& first, const HostText& second) {
  // The volume and the file index name one file or folder, however the
  // paths spell it; opening asks for no access, so nothing is locked.
  const auto identity = [](const HostText& path) -> std::optional<BY_HANDLE_FILE_INFORMATION> {
    if (path.empty()) return std::nullopt;
    const UniqueHandle handle(CreateFileW(
        WideFromCp936(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
    return info;
  };
  const auto a = identity(first);
  const auto b = identity(second);
  return a && b && a->dwVolumeSerialNumber == b->dwVolumeSerialNumber &&
         a->nFileIndexHigh == b->nFileIndexHigh && a->nFileIndexLow == b->nFileIndexLow;
}

std::optional<std::uint64_t> Win32Host::FreeSpaceAt(const HostText& path) {
  // The folder itself, not its parent: a path ending in a separator.
  const std::wstring wide = WideFromCp936(path.empty() ? path : WithSeparatorAtEnd(path));
  ULARGE_INTEGER available{};
  if (path.empty() || !GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr)) {
    lastError_ = GetLastError();
    return std::nullopt;
  }
  return available.QuadPart;
}

// Folders with per-folder case sensitivity exist, but Windows programs
// (Explorer among them) assume names that ignore case: so does the fill.
bool Win32Host::NamesIgnoreCase(const HostText&) { return true; }

}  // namespace tarnwick

namespace tarnwick {
namespace {

std::uint64_t ValueOf(const FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// Reads a folder through a search handle; FindNextFileW tells the end of
// the folder by ERROR_NO_MORE_FILES and anything else is a failure.
class Win32DirectoryReader final : public DirectoryReader {
 public:
  explicit Win32DirectoryReader(const std::wstring& pattern)
      : search_(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found_, FindExSearchNameMatch,
                                 nullptr, 0)) {}

  bool IsOpen() const { return search_.valid(); }
  unsigned long Error() const { return error_; }

  ListingStep Next(DirectoryEntry& entry) override {
    if (!first_) {
      if (!FindNextFileW(search_.get(), &found_)) {
        error_ = GetLastError();
        return error_ == ERROR_NO_MORE_FILES ? ListingStep::End : ListingStep::Failed;
      }
    }
    first_ = false;
    entry.name = Cp936FromWide(found_.cFileName, &entry.lossless);
    // dwReserved0 holds the reparse tag when the entry is a reparse point.
    if ((found_.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        ReparseTagIsLink(found_.dwReserved0)) {
      entry.kind = FileKind::Link;
    } else if (found_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      entry.kind = FileKind::Directory;
    } else {
      entry.kind = FileKind::File;
      entry.size = static_cast<std::uint64_t>(found_.nFileSizeHigh) << 32 | found_.nFileSizeLow;
    }
    return ListingStep::Entry;
  }

 private:
  WIN32_FIND_DATAW found_{};  // filled by the search's first call
  UniqueFindHandle search_;
  bool first_ = true;
  unsigned long error_ = 0;
};

}  // namespace

std::optional<std::vector<DirectoryEntry>> Win32Host::ListDirectory(const HostText& path) {
  if (path.empty()) return std::nullopt;
  const std::wstring pattern = WideFromCp936(WithSeparatorAtEnd(path)) + L'*';
  Win32DirectoryReader reader(pattern);
  if (!reader.IsOpen()) {
    lastError_ = GetLastError();
    return std::nullopt;
  }
  std::optional<std::vector<DirectoryEntry>> entries = ReadAllEntries(reader);
  if (!entries) lastError_ = reader.Error();
  return entries;
}

FileTimes Win32Host::FileTimesOf(const HostText& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() ||
      !GetFileAttributesExW(WideFromCp936(path).c_str(), GetFileExInfoStandard, &data)) {
    return {};
  }
  FileTimes times;
  times.modified = ValueOf(data.ftLastWriteTime);
  times.accessed = ValueOf(data.ftLastAccessTime);
  times.created = ValueOf(data.ftCreationTime);
  return times;
}

std::optional<FileStamp> Win32Host::FileStampOf(const HostText& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() ||
      !GetFileAttributesExW(WideFromCp936(path).c_str(), GetFileExInfoStandard, &data)) {
    lastError_ = GetLastError();
    return std::nullopt;
  }
  // A link's attributes are its own, not its target's.
  constexpr DWORD kNotAFile =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if ((data.dwFileAttributes & kNotAFile) != 0) return std::nullopt;
  const std::uint64_t size =
      (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return FileStamp{size, ValueOf(data.ftLastWriteTime)};
}

}  // namespace tarnwick
