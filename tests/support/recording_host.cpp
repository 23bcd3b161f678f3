/*
 * Every override writes the operation's name and its text arguments into the record, then hands
 * the call to the wrapped host and returns that host's result unchanged. Record appends under the
 * mutex and calls the observer only after releasing it. Arguments that are not text, such as byte
 * contents, flags and timeouts, never enter the record, so calls that differ only in them compare
 * equal. LastErrorMessage is the one call recorded after forwarding, because what it records is
 * the inner host's result.
 */
#include "tests/support/recording_host.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "host/code_page.h"

namespace tarnwick::testing {

// Prints a call as operation(first) or operation(first, second), converting both texts from code
// page 936 to UTF-8 for readable output. An empty second text is omitted, so a call whose second
// argument really was empty prints like a one-argument call.
void PrintTo(const HostCall& call, std::ostream* out) {
  *out << call.operation << "(" << Utf8FromCp936(call.first);
  if (!call.second.empty()) *out << ", " << Utf8FromCp936(call.second);
  *out << ")";
}

std::vector<HostCall> RecordingHost::Calls() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// The order follows the record, not `operations`: asking for {"FileExists", "MakeDirectory"}
// returns both kinds interleaved as they happened, and a name that never occurred adds nothing.
std::vector<HostCall> RecordingHost::CallsOf(const std::vector<std::string>& operations) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<HostCall> selected;
  for (const HostCall& call : calls_) {
    if (std::find(operations.begin(), operations.end(), call.operation) != operations.end()) {
      selected.push_back(call);
    }
  }
  return selected;
}

void RecordingHost::Record(std::string operation, HostText first, HostText second) {
  // Copied into calls_ rather than moved, since the same object is handed to the observer
  // afterwards.
  HostCall call{std::move(operation), std::move(first), std::move(second)};
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
  }
  // Runs outside the lock, so an observer may call Calls or CallsOf without deadlocking on the
  // non-recursive mutex; an unset observer is skipped.
  if (observer_) observer_(call);
}

HostText RecordingHost::SpecialFolderPath(SpecialFolder folder) {
  // The folder is recorded as its enumerator's integer value in decimal text, with no second text.
  Record("SpecialFolderPath", std::to_string(static_cast<int>(folder)));
  return inner_.SpecialFolderPath(folder);
}

HostText RecordingHost::PickFolder(const HostText& title, const HostText& initialFolder) {
  Record("PickFolder", title, initialFolder);
  return inner_.PickFolder(title, initialFolder);
}

std::optional<HostText> RecordingHost::PickOpenFile(const OpenFileDialogSetup& setup) {
  // Only the title is recorded; the rest of the setup reaches the inner host but not the record.
  Record("PickOpenFile", setup.title);
  return inner_.PickOpenFile(setup);
}

Bytes RecordingHost::HttpGet(const HostText& url) {
  Record("HttpGet", url);
  return inner_.HttpGet(url);
}

bool RecordingHost::OpenInBrowser(const HostText& url) {
  Record("OpenInBrowser", url);
  return inner_.OpenInBrowser(url);
}

// Recorded only: see the class comment.
bool RecordingHost::LaunchCommand(const HostText& commandLine, bool, ShowMode) {
  Record("LaunchCommand", commandLine);
  // The wait flag and show mode are dropped, and success is reported without running anything.
  return true;
}

bool RecordingHost::CreateShortcut(const HostText& linkPath, const HostText& target) {
  Record("CreateShortcut", linkPath, target);
  return inner_.CreateShortcut(linkPath, target);
}

std::optional<HostText> RecordingHost::ShortcutTarget(const HostText& linkPath) {
  Record("ShortcutTarget", linkPath);
  return inner_.ShortcutTarget(linkPath);
}

bool RecordingHost::IsSameItem(const HostText& first, const HostText& second) {
  // Both paths are kept in argument order, so IsSameItem(a, b) and IsSameItem(b, a) record
  // different calls.
  Record("IsSameItem", first, second);
  return inner_.IsSameItem(first, second);
}

bool RecordingHost::MakeDirectory(const HostText& path) {
  Record("MakeDirectory", path);
  return inner_.MakeDirectory(path);
}

bool RecordingHost::WriteFileBytes(const HostText& path, const Bytes& bytes) {
  Record("WriteFileBytes", path);
  return inner_.WriteFileBytes(path, bytes);
}

std::optional<Bytes> RecordingHost::ReadFileBytes(const HostText& path) {
  Record("ReadFileBytes", path);
  return inner_.ReadFileBytes(path);
}

bool RecordingHost::ReplaceFileAtomically(const HostText& path, const Bytes& bytes) {
  Record("ReplaceFileAtomically", path);
  return inner_.ReplaceFileAtomically(path, bytes);
}

bool RecordingHost::CopyFileTo(const HostText& source, const HostText& destination) {
  Record("CopyFileTo", source, destination);
  return inner_.CopyFileTo(source, destination);
}

bool RecordingHost::DeleteFileAt(const HostText& path) {
  Record("DeleteFileAt", path);
  return inner_.DeleteFileAt(path);
}

bool RecordingHost::FileExists(const HostText& path) {
  Record("FileExists", path);
  return inner_.FileExists(path);
}

bool RecordingHost::IsDirectory(const HostText& path) {
  Record("IsDirectory", path);
  return inner_.IsDirectory(path);
}

bool RecordingHost::SetNormalAttributes(const HostText& path) {
  Record("SetNormalAttributes", path);
  return inner_.SetNormalAttributes(path);
}

std::unique_ptr<ReadableFile> RecordingHost::OpenForReading(const HostText& path) {
  Record("OpenForReading", path);
  // The file object comes straight from the inner host, so reads and writes made through it are
  // not recorded.
  return inner_.OpenForReading(path);
}

std::unique_ptr<WritableFile> RecordingHost::CreateForWriting(const HostText& path) {
  Record("CreateForWriting", path);
  return inner_.CreateForWriting(path);
}

HostText RecordingHost::ShortPathOf(const HostText& path) {
  Record("ShortPathOf", path);
  return inner_.ShortPathOf(path);
}

HostText RecordingHost::ProgramDirectory() {
  Record("ProgramDirectory");
  return inner_.ProgramDirectory();
}

HostText RecordingHost::ProgramFileName() {
  Record("ProgramFileName");
  return inner_.ProgramFileName();
}

HostText RecordingHost::LastErrorMessage() {
  // Forwarded before recording, unlike every other call, since the recorded text is this result.
  HostText message = inner_.LastErrorMessage();
  Record("LastErrorMessage", message);
  return message;
}

void RecordingHost::TerminateSelf() {
  Record("TerminateSelf");
  inner_.TerminateSelf();
  // If the inner TerminateSelf ever returns, the process ends here, which keeps the [[noreturn]]
  // declaration true.
  std::abort();  // not reached
}

std::unique_ptr<WritableFile> RecordingHost::CreateNewForWriting(const HostText& path) {
  Record("CreateNewForWriting", path);
  return inner_.CreateNewForWriting(path);
}

FileKind RecordingHost::KindOf(const HostText& path) {
  Record("KindOf", path);
  return inner_.KindOf(path);
}

std::optional<std::uint64_t> RecordingHost::FreeSpaceAt(const HostText& path) {
  Record("FreeSpaceAt", path);
  return inner_.FreeSpaceAt(path);
}

bool RecordingHost::NamesIgnoreCase(const HostText& path) {
  Record("NamesIgnoreCase", path);
  return inner_.NamesIgnoreCase(path);
}

std::optional<std::vector<DirectoryEntry>> RecordingHost::ListDirectory(const HostText& path) {
  Record("ListDirectory", path);
  return inner_.ListDirectory(path);
}

FileTimes RecordingHost::FileTimesOf(const HostText& path) {
  Record("FileTimesOf", path);
  return inner_.FileTimesOf(path);
}

std::optional<FileStamp> RecordingHost::FileStampOf(const HostText& path) {
  Record("FileStampOf", path);
  return inner_.FileStampOf(path);
}

bool RecordingHost::RenameFile(const HostText& from, const HostText& to, bool replace) {
  // The replace flag is not recorded: an overwriting rename and a non-overwriting one of the same
  // paths record equal calls.
  Record("RenameFile", from, to);
  return inner_.RenameFile(from, to, replace);
}

// One call is recorded for each value, as a store of one value at a time would be.
std::unique_ptr<FileLock> RecordingHost::LockExclusively(const HostText& path,
                                                         int timeoutMilliseconds) {
  // The timeout is forwarded but not recorded, as are the timeout of OpenLockedForAppending and
  // the minimum age of RemoveStaleTemporaries.
  Record("LockExclusively", path);
  return inner_.LockExclusively(path, timeoutMilliseconds);
}

LockedAppendResult RecordingHost::OpenLockedForAppending(const HostText& path,
                                                         int timeoutMilliseconds) {
  Record("OpenLockedForAppending", path);
  return inner_.OpenLockedForAppending(path, timeoutMilliseconds);
}

int RecordingHost::RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds) {
  Record("RemoveStaleTemporaries", path);
  return inner_.RemoveStaleTemporaries(path, minimumAgeSeconds);
}

HostText RecordingHost::UserName() {
  Record("UserName");
  return inner_.UserName();
}

HostText RecordingHost::ComputerName() {
  Record("ComputerName");
  return inner_.ComputerName();
}

}  // namespace tarnwick::testing
