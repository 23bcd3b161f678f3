#include "tests/support/recording_host.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "host/code_page.h"

namespace tarnwick::testing {

void PrintTo(const HostCall& call, std::ostream* out) {
  *out << call.operation << "(" << Utf8FromCp936(call.first);
  if (!call.second.empty()) *out << ", " << Utf8FromCp936(call.second);
  *out << ")";
}

std::vector<HostCall> RecordingHost::Calls() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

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
  HostCall call{std::move(operation), std::move(first), std::move(second)};
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
  }
  if (observer_) observer_(call);
}

HostText RecordingHost::SpecialFolderPath(SpecialFolder folder) {
  Record("SpecialFolderPath", std::to_string(static_cast<int>(folder)));
  return real_.SpecialFolderPath(folder);
}

HostText RecordingHost::PickFolder(const HostText& title, const HostText& initialFolder) {
  Record("PickFolder", title, initialFolder);
  return real_.PickFolder(title, initialFolder);
}

std::optional<HostText> RecordingHost::PickOpenFile(const OpenFileDialogSetup& setup) {
  Record("PickOpenFile", setup.title);
  return real_.PickOpenFile(setup);
}

Bytes RecordingHost::HttpGet(const HostText& url) {
  Record("HttpGet", url);
  return real_.HttpGet(url);
}

bool RecordingHost::OpenInBrowser(const HostText& url) {
  Record("OpenInBrowser", url);
  return real_.OpenInBrowser(url);
}

// Recorded only: see the class comment.
bool RecordingHost::LaunchCommand(const HostText& commandLine, bool, ShowMode) {
  Record("LaunchCommand", commandLine);
  return true;
}

bool RecordingHost::CreateShortcut(const HostText& linkPath, const HostText& target) {
  Record("CreateShortcut", linkPath, target);
  return real_.CreateShortcut(linkPath, target);
}

std::optional<HostText> RecordingHost::ShortcutTarget(const HostText& linkPath) {
  Record("ShortcutTarget", linkPath);
  return real_.ShortcutTarget(linkPath);
}

bool RecordingHost::IsSameItem(const HostText& first, const HostText& second) {
  Record("IsSameItem", first, second);
  return real_.IsSameItem(first, second);
}

bool RecordingHost::MakeDirectory(const HostText& path) {
  Record("MakeDirectory", path);
  return real_.MakeDirectory(path);
}

bool RecordingHost::WriteFileBytes(const HostText& path, const Bytes& bytes) {
  Record("WriteFileBytes", path);
  return real_.WriteFileBytes(path, bytes);
}

std::optional<Bytes> RecordingHost::ReadFileBytes(const HostText& path) {
  Record("ReadFileBytes", path);
  return real_.ReadFileBytes(path);
}

bool RecordingHost::ReplaceFileAtomically(const HostText& path, const Bytes& bytes) {
  Record("ReplaceFileAtomically", path);
  return real_.ReplaceFileAtomically(path, bytes);
}

bool RecordingHost::CopyFileTo(const HostText& source, const HostText& destination) {
  Record("CopyFileTo", source, destination);
  return real_.CopyFileTo(source, destination);
}

bool RecordingHost::DeleteFileAt(const HostText& path) {
  Record("DeleteFileAt", path);
  return real_.DeleteFileAt(path);
}

bool RecordingHost::FileExists(const HostText& path) {
  Record("FileExists", path);
  return real_.FileExists(path);
}

bool RecordingHost::IsDirectory(const HostText& path) {
  Record("IsDirectory", path);
  return real_.IsDirectory(path);
}

bool RecordingHost::SetNormalAttributes(const HostText& path) {
  Record("SetNormalAttributes", path);
  return real_.SetNormalAttributes(path);
}

std::unique_ptr<ReadableFile> RecordingHost::OpenForReading(const HostText& path) {
  Record("OpenForReading", path);
  return real_.OpenForReading(path);
}

std::unique_ptr<WritableFile> RecordingHost::CreateForWriting(const HostText& path) {
  Record("CreateForWriting", path);
  return real_.CreateForWriting(path);
}

HostText RecordingHost::ShortPathOf(const HostText& path) {
  Record("ShortPathOf", path);
  return real_.ShortPathOf(path);
}

HostText RecordingHost::ProgramDirectory() {
  Record("ProgramDirectory");
  return real_.ProgramDirectory();
}

HostText RecordingHost::ProgramFileName() {
  Record("ProgramFileName");
  return real_.ProgramFileName();
}

HostText RecordingHost::LastErrorMessage() {
  HostText message = real_.LastErrorMessage();
  Record("LastErrorMessage", message);
  return message;
}

void RecordingHost::TerminateSelf() {
  Record("TerminateSelf");
  real_.TerminateSelf();
  std::abort();  // not reached
}

std::unique_ptr<WritableFile> RecordingHost::CreateNewForWriting(const HostText& path) {
  Record("CreateNewForWriting", path);
  return real_.CreateNewForWriting(path);
}

FileKind RecordingHost::KindOf(const HostText& path) {
  Record("KindOf", path);
  return real_.KindOf(path);
}

std::optional<std::uint64_t> RecordingHost::FreeSpaceAt(const HostText& path) {
  Record("FreeSpaceAt", path);
  return real_.FreeSpaceAt(path);
}

bool RecordingHost::NamesIgnoreCase(const HostText& path) {
  Record("NamesIgnoreCase", path);
  return real_.NamesIgnoreCase(path);
}

std::optional<std::vector<DirectoryEntry>> RecordingHost::ListDirectory(const HostText& path) {
  Record("ListDirectory", path);
  return real_.ListDirectory(path);
}

FileTimes RecordingHost::FileTimesOf(const HostText& path) {
  Record("FileTimesOf", path);
  return real_.FileTimesOf(path);
}

bool RecordingHost::RenameFile(const HostText& from, const HostText& to, bool replace) {
  Record("RenameFile", from, to);
  return real_.RenameFile(from, to, replace);
}

// One call is recorded for each value, as a store of one value at a time would be.
std::unique_ptr<FileLock> RecordingHost::LockExclusively(const HostText& path,
                                                         int timeoutMilliseconds) {
  Record("LockExclusively", path);
  return real_.LockExclusively(path, timeoutMilliseconds);
}

LockedAppendResult RecordingHost::OpenLockedForAppending(const HostText& path,
                                                         int timeoutMilliseconds) {
  Record("OpenLockedForAppending", path);
  return real_.OpenLockedForAppending(path, timeoutMilliseconds);
}

int RecordingHost::RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds) {
  Record("RemoveStaleTemporaries", path);
  return real_.RemoveStaleTemporaries(path, minimumAgeSeconds);
}

}  // namespace tarnwick::testing
