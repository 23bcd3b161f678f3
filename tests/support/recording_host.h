// The platform's real host services with every call written down in order,
// for tests that check what a command did and in which order. Each call is
// forwarded to the real host, except LaunchCommand: a test must not start
// a file manager or any other program on the machine that runs it, so that
// call is only recorded and reports success. Built on the forwarding host,
// so that an operation added to the host is forwarded even before it is
// recorded here.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/forwarding_host.h"

namespace tarnwick::testing {

struct HostCall {
  std::string operation;  // the member's name, e.g. "MakeDirectory"
  HostText first;         // the first text argument (for LastErrorMessage: the result)
  HostText second;        // the second text argument, if any
  friend bool operator==(const HostCall&, const HostCall&) = default;
};

void PrintTo(const HostCall& call, std::ostream* out);

class RecordingHost final : public ForwardingHost {
 public:
  explicit RecordingHost(HostServices& real) : ForwardingHost(real) {}

  // Calls may come from several threads (the window's checks run on
  // workers): the record is kept under a lock and handed out as a copy.
  std::vector<HostCall> Calls() const;
  // The calls of the named operations, in order.
  std::vector<HostCall> CallsOf(const std::vector<std::string>& operations) const;
  // Runs before every call is forwarded, with the call as recorded.
  void SetObserver(std::function<void(const HostCall&)> observer) {
    observer_ = std::move(observer);
  }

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
  std::unique_ptr<FileLock> LockExclusively(const HostText& path, int timeoutMilliseconds) override;
  LockedAppendResult OpenLockedForAppending(const HostText& path, int timeoutMilliseconds) override;
  int RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds) override;
  HostText UserName() override;
  HostText ComputerName() override;

 private:
  void Record(std::string operation, HostText first = {}, HostText second = {});

  mutable std::mutex mutex_;
  std::vector<HostCall> calls_;
  std::function<void(const HostCall&)> observer_;
};

}  // namespace tarnwick::testing
