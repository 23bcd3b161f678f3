// Host services on Linux, for the command-line tool and the native tests.
// Texts are code page 936; paths are converted to UTF-8 and "\" is taken as
// a folder separator like "/". Documents and the desktop come from the XDG
// user directories unless given.
#pragma once

#include <string_view>

#include "host/host_services.h"
#include "host/posix/native_path.h"

namespace tarnwick {

// A file replaced atomically is first written beside it as
// "<name>.XXXXXX.tmp"; the ending marks it as the store's own.
inline constexpr std::string_view kTemporaryEnding = ".tmp";

struct PosixHostFolders {
  NativePath documents;  // empty: XDG_DOCUMENTS_DIR
  NativePath desktop;    // empty: XDG_DESKTOP_DIR
};

class PosixHost : public HostServices {
 public:
  explicit PosixHost(PosixHostFolders folders = {});

  HostText SpecialFolderPath(SpecialFolder folder) override;
  HostText PickFolder(const HostText& title, const HostText& initialFolder) override;
  std::optional<HostText> PickOpenFile(const OpenFileDialogSetup& setup) override;
  Bytes HttpGet(const HostText& url) override;
  bool OpenInBrowser(const HostText& url) override;
  bool LaunchCommand(const HostText& commandLine, bool wait, ShowMode show) override;
  bool CreateShortcut(const HostText& linkPath, const HostText& target) override;
  std::optional<HostText> ShortcutTarget(const HostText& linkPath) override;
  bool IsSameItem(const HostText& first, const HostText& second) override;
  bool MakeDirectory(const HostText& path) override;
  bool ReplaceFileAtomically(const HostText& path, const Bytes& bytes) override;
  bool CopyFileTo(const HostText& source, const HostText& destination) override;
  bool DeleteFileAt(const HostText& path) override;
  bool FileExists(const HostText& path) override;
  bool IsDirectory(const HostText& path) override;
  bool SetNormalAttributes(const HostText& path) override;
  std::unique_ptr<ReadableFile> OpenForReading(const HostText& path) override;
  std::unique_ptr<WritableFile> CreateForWriting(const HostText& path) override;
  HostText ShortPathOf(const HostText& path) override;
  HostText ProgramDirectory() override;
  HostText ProgramFileName() override;
  HostText LastErrorMessage() override;
  [[noreturn]] void TerminateSelf() override;
  std::unique_ptr<WritableFile> CreateNewForWriting(const HostText& path) override;
  FileKind KindOf(const HostText& path) override;
  std::optional<std::uint64_t> FreeSpaceAt(const HostText& path) override;
  bool NamesIgnoreCase(const HostText& path) override;
  std::optional<std::vector<DirectoryEntry>> ListDirectory(const HostText& path) override;
  FileTimes FileTimesOf(const HostText& path) override;
  std::optional<FileStamp> FileStampOf(const HostText& path) override;
  bool RenameFile(const HostText& from, const HostText& to, bool replace) override;
  // flock on the lock file (posix_file_lock.cpp).
  std::unique_ptr<FileLock> LockExclusively(const HostText& path, int timeoutMilliseconds) override;
  int RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds) override;
  // flock and fcntl on the file itself (posix_append_lock.cpp).
  LockedAppendResult OpenLockedForAppending(const HostText& path, int timeoutMilliseconds) override;
  HostText UserName() override;
  HostText ComputerName() override;

  // Notes the failure of an operation on the calling thread, for
  // LastErrorMessage; for the files the host opens.
  static void RecordError(int error) { lastError_ = error; }

 private:
  PosixHostFolders folders_;
  // One per thread: the extraction writes files on a thread of its own.
  static thread_local int lastError_;
};

}  // namespace tarnwick
