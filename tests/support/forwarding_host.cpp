#include "tests/support/forwarding_host.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tarnwick::testing {

HostText ForwardingHost::SpecialFolderPath(SpecialFolder folder) {
  return inner_.SpecialFolderPath(folder);
}
HostText ForwardingHost::PickFolder(const HostText& title, const HostText& initialFolder) {
  return inner_.PickFolder(title, initialFolder);
}
std::optional<HostText> ForwardingHost::PickOpenFile(const OpenFileDialogSetup& setup) {
  return inner_.PickOpenFile(setup);
}
HostText ForwardingHost::IniRead(const HostText& file, const HostText& section,
                                 const HostText& key) {
  return inner_.IniRead(file, section, key);
}
bool ForwardingHost::IniWrite(const HostText& file, const HostText& section, const HostText& key,
                              const HostText& value) {
  return inner_.IniWrite(file, section, key, value);
}
Bytes ForwardingHost::HttpGet(const HostText& url) { return inner_.HttpGet(url); }
bool ForwardingHost::OpenInBrowser(const HostText& url) { return inner_.OpenInBrowser(url); }
bool ForwardingHost::LaunchCommand(const HostText& commandLine, bool wait, ShowMode show) {
  return inner_.LaunchCommand(commandLine, wait, show);
}
bool ForwardingHost::CreateShortcut(const HostText& linkPath, const HostText& target) {
  return inner_.CreateShortcut(linkPath, target);
}

std::optional<HostText> ForwardingHost::ShortcutTarget(const HostText& linkPath) {
  return inner_.ShortcutTarget(linkPath);
}

bool ForwardingHost::IsSameItem(const HostText& first, const HostText& second) {
  return inner_.IsSameItem(first, second);
}
bool ForwardingHost::MakeDirectory(const HostText& path) { return inner_.MakeDirectory(path); }
bool ForwardingHost::WriteFileBytes(const HostText& path, const Bytes& bytes) {
  return inner_.WriteFileBytes(path, bytes);
}
std::optional<Bytes> ForwardingHost::ReadFileBytes(const HostText& path) {
  return inner_.ReadFileBytes(path);
}
bool ForwardingHost::ReplaceFileAtomically(const HostText& path, const Bytes& bytes) {
  return inner_.ReplaceFileAtomically(path, bytes);
}
bool ForwardingHost::CopyFileTo(const HostText& source, const HostText& destination) {
  return inner_.CopyFileTo(source, destination);
}
bool ForwardingHost::DeleteFileAt(const HostText& path) { return inner_.DeleteFileAt(path); }
bool ForwardingHost::FileExists(const HostText& path) { return inner_.FileExists(path); }
bool ForwardingHost::IsDirectory(const HostText& path) { return inner_.IsDirectory(path); }
bool ForwardingHost::SetNormalAttributes(const HostText& path) {
  return inner_.SetNormalAttributes(path);
}
std::unique_ptr<ReadableFile> ForwardingHost::OpenForReading(const HostText& path) {
  return inner_.OpenForReading(path);
}
std::unique_ptr<WritableFile> ForwardingHost::CreateForWriting(const HostText& path) {
  return inner_.CreateForWriting(path);
}
HostText ForwardingHost::ShortPathOf(const HostText& path) { return inner_.ShortPathOf(path); }
HostText ForwardingHost::ProgramDirectory() { return inner_.ProgramDirectory(); }
HostText ForwardingHost::ProgramFileName() { return inner_.ProgramFileName(); }
HostText ForwardingHost::LastErrorMessage() { return inner_.LastErrorMessage(); }
void ForwardingHost::TerminateSelf() {
  inner_.TerminateSelf();
  std::abort();  // not reached
}

std::unique_ptr<WritableFile> ForwardingHost::CreateNewForWriting(const HostText& path) {
  return inner_.CreateNewForWriting(path);
}
IniWriteOutcome ForwardingHost::IniWrite(const HostText& file,
                                         const std::vector<IniEntry>& entries) {
  return inner_.IniWrite(file, entries);
}
LockedAppendResult ForwardingHost::OpenLockedForAppending(const HostText& path,
                                                          int timeoutMilliseconds) {
  return inner_.OpenLockedForAppending(path, timeoutMilliseconds);
}
HostText ForwardingHost::UserName() { return inner_.UserName(); }
HostText ForwardingHost::ComputerName() { return inner_.ComputerName(); }

std::unique_ptr<FileLock> ForwardingHost::LockExclusively(const HostText& path,
                                                          int timeoutMilliseconds) {
  return inner_.LockExclusively(path, timeoutMilliseconds);
}
int ForwardingHost::RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds) {
  return inner_.RemoveStaleTemporaries(path, minimumAgeSeconds);
}

FileKind ForwardingHost::KindOf(const HostText& path) { return inner_.KindOf(path); }

std::optional<std::uint64_t> ForwardingHost::FreeSpaceAt(const HostText& path) {
  return inner_.FreeSpaceAt(path);
}

bool ForwardingHost::NamesIgnoreCase(const HostText& path) { return inner_.NamesIgnoreCase(path); }

std::optional<std::vector<DirectoryEntry>> ForwardingHost::ListDirectory(const HostText& path) {
  return inner_.ListDirectory(path);
}

FileTimes ForwardingHost::FileTimesOf(const HostText& path) { return inner_.FileTimesOf(path); }

bool ForwardingHost::RenameFile(const HostText& from, const HostText& to, bool replace) {
  return inner_.RenameFile(from, to, replace);
}

HostText UserStandInHost::PickFolder(const HostText& title, const HostText& initialFolder) {
  folderTitles.push_back(title);
  folderStarts.push_back(initialFolder);
  return folderAnswer;
}

std::optional<HostText> UserStandInHost::PickOpenFile(const OpenFileDialogSetup& setup) {
  openFileSetups.push_back(setup);
  return openFileAnswer;
}

bool UserStandInHost::OpenInBrowser(const HostText& url) {
  browserOpens.push_back(url);
  return true;
}

bool UserStandInHost::LaunchCommand(const HostText& commandLine, bool wait, ShowMode show) {
  launches.push_back(commandLine);
  if (launchFails) return false;
  return forwardLaunches ? inner_.LaunchCommand(commandLine, wait, show) : true;
}

HostText UserStandInHost::ProgramDirectory() {
  return programDirectory ? *programDirectory : inner_.ProgramDirectory();
}

HostText UserStandInHost::ProgramFileName() {
  return programFileName ? *programFileName : inner_.ProgramFileName();
}

void UserStandInHost::TerminateSelf() { throw TerminationRequested(); }

Bytes HeldFetchHost::HttpGet(const HostText& url) {
  ++fetches;
  Bytes result = ForwardingHost::HttpGet(url);
  // Sleeps, not a timed wait on the library's clock: such waits have been
  // seen to spin under Wine.
  for (int tick = 0; tick < 6000 && !released_; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ++ended;
  return result;
}

}  // namespace tarnwick::testing
