/*
 * Forwards every HostServices operation to one of four parts given at construction: file, locking
 * and error-text operations go to files_, dialogs, launching and shortcuts to shell_, HttpGet to
 * http_, and folders, names and ending the process to system_. The parts are held by reference,
 * not owned, so each must outlive this object. The class keeps no state of its own; each call's
 * result, and any state it leaves, belongs to the part that served it.
 */
#include "tests/support/composed_host.h"

#include <cstdlib>

namespace tarnwick {

// Both paths go to the file part, even when the shell part made one of them, as with a shortcut's
// target.
bool ComposedHost::IsSameItem(const HostText& first, const HostText& second) {
  return files_.IsSameItem(first, second);
}
bool ComposedHost::MakeDirectory(const HostText& path) { return files_.MakeDirectory(path); }
bool ComposedHost::WriteFileBytes(const HostText& path, const Bytes& bytes) {
  return files_.WriteFileBytes(path, bytes);
}
std::optional<Bytes> ComposedHost::ReadFileBytes(const HostText& path) {
  return files_.ReadFileBytes(path);
}
bool ComposedHost::ReplaceFileAtomically(const HostText& path, const Bytes& bytes) {
  return files_.ReplaceFileAtomically(path, bytes);
}
bool ComposedHost::CopyFileTo(const HostText& source, const HostText& destination) {
  return files_.CopyFileTo(source, destination);
}
bool ComposedHost::DeleteFileAt(const HostText& path) { return files_.DeleteFileAt(path); }
bool ComposedHost::FileExists(const HostText& path) { return files_.FileExists(path); }
bool ComposedHost::IsDirectory(const HostText& path) { return files_.IsDirectory(path); }
bool ComposedHost::SetNormalAttributes(const HostText& path) {
  return files_.SetNormalAttributes(path);
}
std::unique_ptr<ReadableFile> ComposedHost::OpenForReading(const HostText& path) {
  return files_.OpenForReading(path);
}
std::unique_ptr<WritableFile> ComposedHost::CreateForWriting(const HostText& path) {
  return files_.CreateForWriting(path);
}
HostText ComposedHost::ShortPathOf(const HostText& path) { return files_.ShortPathOf(path); }
// Read from the file part alone, so it reports what that part's last operation left.
HostText ComposedHost::LastErrorMessage() { return files_.LastErrorMessage(); }
std::unique_ptr<WritableFile> ComposedHost::CreateNewForWriting(const HostText& path) {
  return files_.CreateNewForWriting(path);
}
FileKind ComposedHost::KindOf(const HostText& path) { return files_.KindOf(path); }
std::optional<std::uint64_t> ComposedHost::FreeSpaceAt(const HostText& path) {
  return files_.FreeSpaceAt(path);
}
bool ComposedHost::NamesIgnoreCase(const HostText& path) { return files_.NamesIgnoreCase(path); }
std::optional<std::vector<DirectoryEntry>> ComposedHost::ListDirectory(const HostText& path) {
  return files_.ListDirectory(path);
}
FileTimes ComposedHost::FileTimesOf(const HostText& path) { return files_.FileTimesOf(path); }
std::optional<FileStamp> ComposedHost::FileStampOf(const HostText& path) {
  return files_.FileStampOf(path);
}
bool ComposedHost::RenameFile(const HostText& from, const HostText& to, bool replace) {
  return files_.RenameFile(from, to, replace);
}
// The timeout is passed through unchanged; how long it waits and what a timeout returns are the
// file part's rules.
std::unique_ptr<FileLock> ComposedHost::LockExclusively(const HostText& path,
                                                        int timeoutMilliseconds) {
  return files_.LockExclusively(path, timeoutMilliseconds);
}
// The minimum age is passed as given.
int ComposedHost::RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds) {
  return files_.RemoveStaleTemporaries(path, minimumAgeSeconds);
}
// The lock and the appending handle both come from the file part.
LockedAppendResult ComposedHost::OpenLockedForAppending(const HostText& path,
                                                        int timeoutMilliseconds) {
  return files_.OpenLockedForAppending(path, timeoutMilliseconds);
}

HostText ComposedHost::PickFolder(const HostText& title, const HostText& initialFolder) {
  return shell_.PickFolder(title, initialFolder);
}
std::optional<HostText> ComposedHost::PickOpenFile(const OpenFileDialogSetup& setup) {
  return shell_.PickOpenFile(setup);
}
bool ComposedHost::OpenInBrowser(const HostText& url) { return shell_.OpenInBrowser(url); }
bool ComposedHost::LaunchCommand(const HostText& commandLine, bool wait, ShowMode show) {
  return shell_.LaunchCommand(commandLine, wait, show);
}
bool ComposedHost::CreateShortcut(const HostText& linkPath, const HostText& target) {
  return shell_.CreateShortcut(linkPath, target);
}
std::optional<HostText> ComposedHost::ShortcutTarget(const HostText& linkPath) {
  return shell_.ShortcutTarget(linkPath);
}

// The only network operation, so a slow or failing http part touches nothing else.
Bytes ComposedHost::HttpGet(const HostText& url) { return http_.HttpGet(url); }

// Documents and Desktop come from the system part, not from the file part that reads and writes
// inside them.
HostText ComposedHost::SpecialFolderPath(SpecialFolder folder) {
  return system_.SpecialFolderPath(folder);
}
HostText ComposedHost::ProgramDirectory() { return system_.ProgramDirectory(); }
HostText ComposedHost::ProgramFileName() { return system_.ProgramFileName(); }
// TerminateSelf is declared noreturn; if the system part's version returns, as a test part might,
// abort ends the process, so control never comes back to the caller.
void ComposedHost::TerminateSelf() {
  system_.TerminateSelf();
  std::abort();  // not reached
}
HostText ComposedHost::UserName() { return system_.UserName(); }
HostText ComposedHost::ComputerName() { return system_.ComputerName(); }

}  // namespace tarnwick
