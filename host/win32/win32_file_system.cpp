// The Windows host's answers about files and file systems for template
// fills: what a path is, free space, and whether names ignore letter case.
#include <windows.h>

#include "host/code_page.h"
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

std::optional<std::uint64_t> Win32Host::FreeSpaceAt(const HostText& path) {
  std::wstring wide = WideFromCp936(path);
  // The folder itself, not its parent: a path ending in a backslash.
  if (!wide.empty() && wide.back() != L'\\') wide += L'\\';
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
