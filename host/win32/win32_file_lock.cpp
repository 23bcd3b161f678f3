// The settings store's lock and the clean-up of interrupted replacements.
#include <windows.h>

#include "core/text/path.h"
#include "host/code_page.h"
#include "host/win32/win32_handles.h"
#include "host/win32/win32_host.h"

namespace tarnwick {
namespace {

// Holds the lock file open and locked. The file was opened to be deleted
// when its last handle closes; while that is pending nobody can open it,
// so a waiter retries until a new one can be made.
class Win32FileLock final : public FileLock {
 public:
  explicit Win32FileLock(UniqueHandle handle) : handle_(std::move(handle)) {}
  ~Win32FileLock() override {
    OVERLAPPED whole{};
    UnlockFileEx(handle_.get(), 0, 1, 0, &whole);
  }

 private:
  UniqueHandle handle_;
};

std::uint64_t TicksOf(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool AllDigits(std::wstring_view text) {
  if (text.empty()) return false;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  return true;
}

// ReplaceFileAtomically's temporary names: the target's name, ".", the
// process number, "-", a tick count and ".tmp".
bool IsTemporaryName(std::wstring_view name, std::wstring_view target) {
  if (name.size() <= target.size() + 1 || name.substr(0, target.size()) != target ||
      name[target.size()] != L'.' || name.size() < 4 || name.substr(name.size() - 4) != L".tmp") {
    return false;
  }
  const std::wstring_view middle = name.substr(target.size() + 1, name.size() - target.size() - 5);
  const std::size_t dash = middle.find(L'-');
  return dash != std::wstring_view::npos && AllDigits(middle.substr(0, dash)) &&
         AllDigits(middle.substr(dash + 1));
}

}  // namespace

std::unique_ptr<FileLock> Win32Host::LockExclusively(const HostText& path,
                                                     int timeoutMilliseconds) {
  const std::wstring lockPath = WideFromCp936(path) + L".lock";
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMilliseconds);
  while (true) {
    UniqueHandle handle(CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr));
    if (handle.valid()) {
      OVERLAPPED whole{};
      if (LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &whole)) {
        return std::make_unique<Win32FileLock>(std::move(handle));
      }
    }
    const DWORD error = GetLastError();
    // Locked by another, or being deleted by the one before: wait. Anything
    // else (no folder, no access) will not change by waiting.
    const bool busy = handle.valid() ? error == ERROR_LOCK_VIOLATION : error == ERROR_ACCESS_DENIED;
    if (!busy || GetTickCount64() >= deadline) {
      lastError_ = error;
      return nullptr;
    }
    handle.Reset();
    Sleep(5);
  }
}

int Win32Host::RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds) {
  const std::wstring target = WideFromCp936(path);
  // npos + 1 is 0: a path without a separator is all name.
  const std::size_t nameStart = LastSeparatorOf(path) + 1;
  const std::wstring folder = WideFromCp936(TextView(path).substr(0, nameStart));
  const std::wstring name = WideFromCp936(TextView(path).substr(nameStart));
  WIN32_FIND_DATAW found{};
  const UniqueFindHandle search(FindFirstFileW((target + L".*.tmp").c_str(), &found));
  if (!search.valid()) return 0;
  FILETIME nowTime{};
  GetSystemTimeAsFileTime(&nowTime);
  const std::uint64_t now = TicksOf(nowTime);
  const std::uint64_t minimumAge = static_cast<std::uint64_t>(minimumAgeSeconds) * 10000000u;
  int removed = 0;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !IsTemporaryName(found.cFileName, name)) {
      continue;
    }
    const std::uint64_t written = TicksOf(found.ftLastWriteTime);
    if (written > now || now - written < minimumAge) continue;
    if (DeleteFileW((folder + found.cFileName).c_str())) ++removed;
  } while (FindNextFileW(search.get(), &found));
  return removed;
}

}  // namespace tarnwick
