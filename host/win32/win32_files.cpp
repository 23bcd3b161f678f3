/*
 * Wraps Win32 handles in the host's streaming readable and writable file types and opens them.
 * Reads and writes loop in chunks of at most 2^30 bytes, because each Win32 call takes a DWORD
 * count. Write failures go to Win32Host::RecordError. A writable file keeps the times given to
 * SetTimes and applies them only in Close, after every write, because writing would change the
 * modified time again. The destructor calls Close.
 */
#include "host/win32/win32_files.h"

#include "host/code_page.h"
#include "host/win32/win32_handles.h"
#include "host/win32/win32_host.h"

namespace tarnwick {
namespace {

class Win32ReadableFile final : public ReadableFile {
 public:
  explicit Win32ReadableFile(UniqueHandle handle) : handle_(std::move(handle)) {}

  std::size_t Read(void* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      // For example, a 3 GiB request is served in three calls of 1 GiB each.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
      DWORD read = 0;
      if (!ReadFile(handle_.get(), static_cast<char*>(buffer) + done, chunk, &read, nullptr)) {
        error_ = true;
        break;
      }
      // Zero bytes read means end of file. A short count with HasError false tells the caller the
      // file ended, not that the read failed.
      if (read == 0) break;
      done += read;
    }
    return done;
  }
  bool Seek(std::int64_t offset, Origin origin) override {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    const DWORD method = origin == Origin::Begin     ? FILE_BEGIN
                         : origin == Origin::Current ? FILE_CURRENT
                                                     : FILE_END;
    return SetFilePointerEx(handle_.get(), distance, nullptr, method) != 0;
  }
  std::int64_t Tell() override {
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    // Moving zero bytes from the current position reports where the pointer is; -1 means it could
    // not be asked.
    if (!SetFilePointerEx(handle_.get(), zero, &position, FILE_CURRENT)) return -1;
    return position.QuadPart;
  }
  bool HasError() override { return error_; }

 private:
  UniqueHandle handle_;
  bool error_ = false;
};

// Splits a 64-bit time value into the two 32-bit halves of a FILETIME.
FILETIME FileTimeOf(std::uint64_t value) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

class Win32WritableFile final : public WritableFile {
 public:
  explicit Win32WritableFile(UniqueHandle handle) : handle_(std::move(handle)) {}
  ~Win32WritableFile() override { Close(); }

  bool Write(const void* data, std::size_t size) override {
    if (!handle_.valid()) return false;
    std::size_t done = 0;
    while (done < size) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(handle_.get(), static_cast<const char*>(data) + done, chunk, &written,
                     nullptr)) {
        Win32Host::RecordError(GetLastError());
        return false;
      }
      // A call that succeeds but writes nothing would make the loop spin forever, so it counts as
      // a write fault.
      if (written == 0) {
        Win32Host::RecordError(ERROR_WRITE_FAULT);
        return false;
      }
      done += written;
    }
    return true;
  }
  bool SetTimes(const FileTimes& times) override {
    // Only stored here; returns false when the file is already closed.
    times_ = times;
    return handle_.valid();
  }
  bool Close() override {
    // A second Close, or the destructor after an explicit Close, returns the first Close's result.
    if (!handle_.valid()) return closedOk_;
    bool ok = true;
    if (times_.modified || times_.accessed || times_.created) {
      FILETIME created{}, accessed{}, modified{};
      if (times_.created) created = FileTimeOf(*times_.created);
      if (times_.accessed) accessed = FileTimeOf(*times_.accessed);
      if (times_.modified) modified = FileTimeOf(*times_.modified);
      // A null pointer leaves that time as the system keeps it, so only the times that were set
      // change.
      ok = SetFileTime(handle_.get(), times_.created ? &created : nullptr,
                       times_.accessed ? &accessed : nullptr,
                       times_.modified ? &modified : nullptr) != 0;
    }
    // The handle is closed even when SetFileTime failed; `ok` carries both outcomes.
    ok = CloseHandle(handle_.Release()) != 0 && ok;
    if (!ok) Win32Host::RecordError(GetLastError());
    closedOk_ = ok;
    return ok;
  }

 private:
  UniqueHandle handle_;
  FileTimes times_;
  bool closedOk_ = false;
};

}  // namespace

// Others may go on writing while we read, as on POSIX: a register being
// appended to by another workstation's claim stays readable (a share-read
// open would fail while the claim's handle can write).
std::unique_ptr<ReadableFile> OpenWin32FileForReading(const std::wstring& path) {
  UniqueHandle handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.valid()) return nullptr;
  return std::make_unique<Win32ReadableFile>(std::move(handle));
}

std::unique_ptr<WritableFile> CreateWin32FileForWriting(const std::wstring& path) {
  // No sharing: nobody else can open the file while it is written. CREATE_ALWAYS empties a file
  // that already exists.
  UniqueHandle handle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) return nullptr;
  return std::make_unique<Win32WritableFile>(std::move(handle));
}

std::unique_ptr<WritableFile> CreateNewWin32FileForWriting(const std::wstring& path) {
  // CREATE_NEW makes the open fail instead of replacing an existing file.
  UniqueHandle handle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) return nullptr;
  return std::make_unique<Win32WritableFile>(std::move(handle));
}

}  // namespace tarnwick
