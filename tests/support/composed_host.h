// A whole host made of four parts: each operation is handed to the part
// that offers it. A host that replaces one part (a stand-in for the user,
// a slow network) keeps the other three of another host this way, and a
// decorator of one operation overrides that operation alone.
#pragma once

#include "host/host_services.h"

namespace tarnwick {

class ComposedHost : public HostServices {
 public:
  ComposedHost(FileHost& files, ShellHost& shell, HttpHost& http, SystemHost& system)
      : files_(files), shell_(shell), http_(http), system_(system) {}
  // Every part from one host.
  explicit ComposedHost(HostServices& whole) : ComposedHost(whole, whole, whole, whole) {}

  // FileHost
  bool IsSameItem(const HostText& first, const HostText& second) override;
  bool MakeDirectory(const HostText& path) override;
  bool WriteFileBytes(const HostText& path, const Bytes& bytes) override;
  std::optional<Bytes> ReadFileBytes(const HostText& path) override;
  bool ReplaceFileAtomically(const HostText& path, const Bytes& bytes) override;
  bool CopyFileTo(const HostText& source, const HostText& destination) override;
  bool DeleteFileAt(const HostText& path) override;
  bool FileExists(const HostText& path) override;
  bool IsDirectory(const HostText& path) override;
  bool SetNormalAttributes(const HostText& path) override;
  std::unique_ptr<ReadableFile> OpenForReading(const HostText& path) override;
  std::unique_ptr<WritableFile> CreateForWriting(const HostText& path) override;
  HostText ShortPathOf(const HostText& path) override;
  HostText LastErrorMessage() override;
  std::unique_ptr<WritableFile> CreateNewForWriting(const HostText& path) override;
  FileKind KindOf(const HostText& path) override;
  std::optional<std::uint64_t> FreeSpaceAt(const HostText& path) override;
  bool NamesIgnoreCase(const HostText& path) override;
  std::optional<std::vector<DirectoryEntry>> ListDirectory(const HostText& path) override;
  FileTimes FileTimesOf(const HostText& path) override;
  std::optional<FileStamp> FileStampOf(const HostText& path) override;
  bool RenameFile(const HostText& from, const HostText& to, bool replace) override;
  std::unique_ptr<FileLock> LockExclusively(const HostText& path, int timeoutMilliseconds) override;
  int RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds) override;
  LockedAppendResult OpenLockedForAppending(const HostText& path, int timeoutMilliseconds) override;

  // ShellHost
  HostText PickFolder(const HostText& title, const HostText& initialFolder) override;
  std::optional<HostText> PickOpenFile(const OpenFileDialogSetup& setup) override;
  bool OpenInBrowser(const HostText& url) override;
  bool LaunchCommand(const HostText& commandLine, bool wait, ShowMode show) override;
  bool CreateShortcut(const HostText& linkPath, const HostText& target) override;
  std::optional<HostText> ShortcutTarget(const HostText& linkPath) override;

  // HttpHost
  Bytes HttpGet(const HostText& url) override;

  // SystemHost
  HostText SpecialFolderPath(SpecialFolder folder) override;
  HostText ProgramDirectory() override;
  HostText ProgramFileName() override;
  [[noreturn]] void TerminateSelf() override;
  HostText UserName() override;
  HostText ComputerName() override;

 private:
  FileHost& files_;
  ShellHost& shell_;
  HttpHost& http_;
  SystemHost& system_;
};

}  // namespace tarnwick
