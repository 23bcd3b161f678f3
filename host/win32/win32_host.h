// Host services on Windows: UTF-16 system calls, every text converted from
// and to code page 936 at the call, whatever the system code page is.
#pragma once

#include "host/host_services.h"

namespace tarnwick {

// Folders that replace the user's Documents and desktop (empty: the user's).
struct Win32HostFolders {
  HostText documents;
  HostText desktop;
};

// The folders named by TARNWICK_DOCUMENTS and TARNWICK_DESKTOP, for runs
// that must not touch the user's own (tests, scripted runs); empty where
// the variable is not set.
Win32HostFolders Win32HostFoldersFromEnvironment();

class Win32Host : public HostServices {
 public:
  explicit Win32Host(Win32HostFolders folders = {});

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
  // LockFileEx on the lock file (win32_file_lock.cpp).
  std::unique_ptr<FileLock> LockExclusively(const HostText& path, int timeoutMilliseconds) override;
  int RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds) override;
  // LockFileEx on the file itself (win32_append_lock.cpp).
  LockedAppendResult OpenLockedForAppending(const HostText& path, int timeoutMilliseconds) override;
  HostText UserName() override;
  HostText ComputerName() override;

  // The window that owns the dialogs (none: the dialogs have no owner).
  void SetDialogOwner(void* window) { owner_ = window; }

  // Notes the failure of an operation on the calling thread, for
  // LastErrorMessage; for the files the host opens.
  static void RecordError(unsigned long error) { lastError_ = error; }

 private:
  Win32HostFolders folders_;
  void* owner_ = nullptr;
  // One per thread: the extraction writes files on a thread of its own.
  static thread_local unsigned long lastError_;
};

// The target of a shell link, read back through its item list (GetPath
// loses characters outside the system code page).
HostText ShortcutTargetOf(const HostText& linkPath);

}  // namespace tarnwick
