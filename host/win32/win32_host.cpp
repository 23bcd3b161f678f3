/*
 * Implements the Windows host services for files, folders, program location and error text. Text
 * arguments go through WideFromCp936 before the wide system call, and results come back through
 * Cp936FromWide. Most failing methods store the system code in the per-thread lastError_, which
 * LastErrorMessage later turns into text, so the message must be asked for on the same thread
 * before another failure replaces it.
 */
#include "host/win32/win32_host.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

#include "core/text/path.h"
#include "host/code_page.h"
#include "host/win32/win32_files.h"
#include "host/win32/win32_handles.h"

namespace tarnwick {
namespace {

// Grows the buffer until the name fits: GetModuleFileNameW returns the full buffer size when it
// truncates, so a 300-character path first reads back 260, the buffer doubles to 520, and the
// second call's 300 is kept.
std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

HostText KnownFolder(const KNOWNFOLDERID& id) {
  // Given back whether or not the call succeeded.
  TaskMemory<PWSTR> wide;
  HostText result;
  // An empty result, from a failed call or a name outside code page 936, tells SpecialFolderPath
  // there is no folder.
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, wide.out())) && wide) {
    bool lossless = false;
    result = Cp936FromWide(wide.get(), &lossless);
    if (!lossless) result.clear();  // a name the program's texts cannot hold
  }
  return result;
}

}  // namespace

Win32HostFolders Win32HostFoldersFromEnvironment() {
  const auto folder = [](const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value ? Cp936FromWide(value) : HostText();
  };
  return {folder(L"TARNWICK_DOCUMENTS"), folder(L"TARNWICK_DESKTOP")};
}

Win32Host::Win32Host(Win32HostFolders folders) : folders_(std::move(folders)) {}

HostText Win32Host::SpecialFolderPath(SpecialFolder folder) {
  // A configured folder that is not an existing directory gives an empty result rather than the
  // user's own folder, so a redirected run never falls back to the real one.
  HostText path = folder == SpecialFolder::Documents ? folders_.documents : folders_.desktop;
  if (path.empty()) {
    path = KnownFolder(folder == SpecialFolder::Documents ? FOLDERID_Documents : FOLDERID_Desktop);
  } else if (!IsDirectory(path)) {
    path.clear();
  }
  if (path.empty()) return {};
  return WithSeparatorAtEnd(path);
}

bool Win32Host::MakeDirectory(const HostText& path) {
  if (CreateDirectoryW(WideFromCp936(path).c_str(), nullptr)) return true;
  lastError_ = GetLastError();
  return false;
}

bool Win32Host::ReplaceFileAtomically(const HostText& path, const Bytes& bytes) {
  const std::wstring target = WideFromCp936(path);
  // The temporary sits beside the target, so the final move stays in one folder; process id and
  // tick count vary the name, and CREATE_NEW fails rather than reuse an existing file.
  const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount64()) + L".tmp";
  UniqueHandle handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) {
    lastError_ = GetLastError();
    return false;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    DWORD written = 0;
    // WriteFile takes a DWORD count, so the data goes in pieces of at most 2^30 bytes, and 3 GiB
    // takes three calls; a write reporting zero bytes ends the loop instead of repeating forever.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    ok = WriteFile(handle.get(), bytes.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  ok = ok && FlushFileBuffers(handle.get());
  handle.Reset();
  ok = ok && MoveFileExW(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  // The error is taken before DeleteFileW, which could replace it; the temporary is removed
  // whichever step failed.
  if (!ok) {
    lastError_ = GetLastError();
    DeleteFileW(temporary.c_str());
  }
  return ok;
}

bool Win32Host::CopyFileTo(const HostText& source, const HostText& destination) {
  if (CopyFileW(WideFromCp936(source).c_str(), WideFromCp936(destination).c_str(), FALSE))
    return true;
  lastError_ = GetLastError();
  return false;
}

bool Win32Host::RenameFile(const HostText& from, const HostText& to, bool replace) {
  if (MoveFileExW(WideFromCp936(from).c_str(), WideFromCp936(to).c_str(),
                  replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
    return true;
  }
  lastError_ = GetLastError();
  return false;
}

bool Win32Host::DeleteFileAt(const HostText& path) {
  if (DeleteFileW(WideFromCp936(path).c_str())) return true;
  lastError_ = GetLastError();
  return false;
}

bool Win32Host::FileExists(const HostText& path) {
  // An empty path is false without a system call; a directory counts as existing.
  return !path.empty() &&
         GetFileAttributesW(WideFromCp936(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Win32Host::IsDirectory(const HostText& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(WideFromCp936(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Host::SetNormalAttributes(const HostText& path) {
  if (SetFileAttributesW(WideFromCp936(path).c_str(), FILE_ATTRIBUTE_NORMAL)) return true;
  lastError_ = GetLastError();
  return false;
}

std::unique_ptr<ReadableFile> Win32Host::OpenForReading(const HostText& path) {
  auto file = OpenWin32FileForReading(WideFromCp936(path));
  if (!file) lastError_ = GetLastError();
  return file;
}

std::unique_ptr<WritableFile> Win32Host::CreateForWriting(const HostText& path) {
  auto file = CreateWin32FileForWriting(WideFromCp936(path));
  if (!file) lastError_ = GetLastError();
  return file;
}

HostText Win32Host::ShortPathOf(const HostText& path) {
  const std::wstring wide = WideFromCp936(path);
  // The first call returns the size including the terminator, the second the length without it; a
  // second length not below the first means the path changed in between, and the result is empty.
  const DWORD needed = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (needed == 0) {
    lastError_ = GetLastError();
    return {};
  }
  std::wstring shortPath(needed, L'\0');
  const DWORD length = GetShortPathNameW(wide.c_str(), shortPath.data(), needed);
  if (length == 0 || length >= needed) return {};
  shortPath.resize(length);
  return Cp936FromWide(shortPath);
}

HostText Win32Host::ProgramDirectory() {
  const HostText path = Cp936FromWide(ModulePath());
  // This and ProgramFileName split the module path at the position LastSeparatorOf gives; the file
  // name starts one character after it.
  return path.substr(0, LastSeparatorOf(path));
}

HostText Win32Host::ProgramFileName() {
  const HostText path = Cp936FromWide(ModulePath());
  return path.substr(LastSeparatorOf(path) + 1);
}

thread_local unsigned long Win32Host::lastError_ = 0;

HostText Win32Host::LastErrorMessage() {
  LocalMemory<wchar_t*> buffer;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call store a pointer to text it allocated, hence the
  // cast of the pointer's address; LocalMemory frees it with LocalFree.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, lastError_, 0, reinterpret_cast<wchar_t*>(buffer.out()), 0, nullptr);
  std::wstring message = length ? std::wstring(buffer.get(), length) : L"";
  // Trailing line breaks and spaces are trimmed; a code with no message text becomes, for example,
  // "error 1234".
  while (!message.empty() &&
         (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  if (message.empty()) message = L"error " + std::to_wstring(lastError_);
  return Cp936FromWide(message);
}

void Win32Host::TerminateSelf() {
  TerminateProcess(GetCurrentProcess(), 0);
  // ExitProcess runs only if TerminateProcess returns, so the declared [[noreturn]] holds.
  ExitProcess(0);
}

std::unique_ptr<WritableFile> Win32Host::CreateNewForWriting(const HostText& path) {
  auto file = CreateNewWin32FileForWriting(WideFromCp936(path));
  if (!file) lastError_ = GetLastError();
  return file;
}

}  // namespace tarnwick
