// Shared files that are appended to under a lock every client of a file
// share sees, and who and where the program runs.
#include <windows.h>

#include "host/code_page.h"
#include "host/win32/win32_handles.h"
#include "host/win32/win32_host.h"

namespace tarnwick {
namespace {

// The lock is on one byte far beyond any content. LockFileEx locks are
// mandatory: on the content itself they would keep every other reader
// (Excel, another Tarnwick's name line) out while a project is claimed;
// beyond the end they keep out only those who ask for the same lock.
constexpr DWORD kLockOffsetHigh = 0x40000000;

class Win32LockedAppendFile final : public LockedAppendFile {
 public:
  explicit Win32LockedAppendFile(UniqueHandle handle) : handle_(std::move(handle)) {}
  ~Win32LockedAppendFile() override {
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    UnlockFileEx(handle_.get(), 0, 1, 0, &at);
  }

  std::optional<Bytes> ReadAll() override {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle_.get(), start, nullptr, FILE_BEGIN)) return std::nullopt;
    Bytes bytes;
    char buffer[65536];
    while (true) {
      DWORD read = 0;
      if (!ReadFile(handle_.get(), buffer, sizeof buffer, &read, nullptr)) return std::nullopt;
      if (read == 0) return bytes;
      bytes.append(buffer, read);
    }
  }

  bool Append(const Bytes& bytes) override {
    LARGE_INTEGER none{};
    if (!SetFilePointerEx(handle_.get(), none, nullptr, FILE_END)) return false;
    DWORD written = 0;
    if (!WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr) ||
        written != bytes.size()) {
      return false;
    }
    return FlushFileBuffers(handle_.get()) != 0;
  }

 private:
  UniqueHandle handle_;
};

}  // namespace

LockedAppendResult Win32Host::OpenLockedForAppending(const HostText& path,
                                                     int timeoutMilliseconds) {
  const std::wstring wide = WideFromCp936(path);
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMilliseconds);
  const auto refuse = [&](SharedFileProblem problem, DWORD error) {
    lastError_ = error;
    return LockedAppendResult{nullptr, problem, LastErrorMessage()};
  };
  while (true) {
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return refuse(SharedFileProblem::Unavailable, ERROR_DIRECTORY);
    }
    // Asked before the open: a process with the rights to write anyway (an
    // administrator, root under Wine) would otherwise append to a register
    // its owner has marked read-only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return refuse(SharedFileProblem::ReadOnly, ERROR_ACCESS_DENIED);
    }
    UniqueHandle handle(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD error = GetLastError();
    SharedFileProblem problem = SharedFileProblem::None;
    if (!handle.valid()) {
      if (error == ERROR_SHARING_VIOLATION) {
        problem = SharedFileProblem::InUse;  // may be closed while we wait
      } else if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
        return refuse(SharedFileProblem::ReadOnly, error);
      } else {
        return refuse(SharedFileProblem::Unavailable, error);
      }
    } else {
      OVERLAPPED at{};
      at.OffsetHigh = kLockOffsetHigh;
      if (LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &at)) {
        return {std::make_unique<Win32LockedAppendFile>(std::move(handle)),
                SharedFileProblem::None,
                {}};
      }
      const DWORD lockError = GetLastError();
      if (lockError != ERROR_LOCK_VIOLATION && lockError != ERROR_IO_PENDING) {
        return refuse(SharedFileProblem::Unavailable, lockError);
      }
      problem = SharedFileProblem::Locked;
    }
    if (GetTickCount64() >= deadline) {
      return refuse(problem, problem == SharedFileProblem::Locked ? ERROR_LOCK_VIOLATION
                                                                  : ERROR_SHARING_VIOLATION);
    }
    handle.Reset();
    Sleep(10);
  }
}

HostText Win32Host::UserName() {
  wchar_t name[257] = {};
  DWORD size = 257;
  if (!GetUserNameW(name, &size)) return {};
  return Cp936FromWide(name);
}

HostText Win32Host::ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size)) return {};
  return Cp936FromWide(name);
}

}  // namespace tarnwick
