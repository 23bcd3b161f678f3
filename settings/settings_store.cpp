#include "settings/settings_store.h"

namespace tarnwick {
namespace {

// A key of nothing but spaces and tabs is no key: the file would hold it
// as the empty key.
bool BlankOnly(const HostText& key) { return key.find_first_not_of(" \t") == HostText::npos; }

}  // namespace

IniFileContent ReadIniFile(FileHost& files, const HostText& path) {
  IniFileContent content;
  const std::unique_ptr<ReadableFile> file = files.OpenForReading(path);
  if (!file) {
    content.status = files.FileExists(path) ? IniFileContent::Status::Unreadable
                                            : IniFileContent::Status::Missing;
    return content;
  }
  // A file known to be too large is not read at all; the limit is checked
  // while reading too, for a file that grows meanwhile or cannot seek.
  if (file->Seek(0, ReadableFile::Origin::End)) {
    const std::int64_t size = file->Tell();
    if (size > static_cast<std::int64_t>(kIniFileLimit)) {
      content.status = IniFileContent::Status::TooLarge;
      return content;
    }
    if (!file->Seek(0, ReadableFile::Origin::Begin)) {
      content.status = IniFileContent::Status::Unreadable;
      return content;
    }
  }
  char buffer[65536];
  while (const std::size_t n = file->Read(buffer, sizeof buffer)) {
    if (content.bytes.size() + n > kIniFileLimit) {
      content.status = IniFileContent::Status::TooLarge;
      content.bytes.clear();
      return content;
    }
    content.bytes.append(buffer, n);
  }
  if (file->HasError()) {
    content.status = IniFileContent::Status::Unreadable;
    content.bytes.clear();
    return content;
  }
  content.status = IniFileContent::Status::Read;
  return content;
}

HostText IniRead(FileHost& files, const HostText& file, const HostText& section,
                 const HostText& key) {
  if (file.empty() || section.empty() || key.empty()) return {};
  const IniFileContent content = ReadIniFile(files, file);
  if (content.status != IniFileContent::Status::Read) return {};
  const std::optional<std::string> raw = IniDocument::Parse(content.bytes).RawValue(section, key);
  return raw ? IniValueForReader(*raw) : HostText();
}

bool IniWrite(FileHost& files, const HostText& file, const HostText& section, const HostText& key,
              const HostText& value) {
  if (file.empty() || section.empty() || BlankOnly(key)) return false;
  return IniWrite(files, file, std::vector<IniEntry>{{section, key, value}}) ==
         IniWriteOutcome::Written;
}

IniWriteOutcome IniWrite(FileHost& files, const HostText& file,
                         const std::vector<IniEntry>& entries) {
  // Long enough for any other store to finish; a lock held longer belongs
  // to a program that hangs, and waiting on would hang this one too.
  constexpr int kLockTimeoutMilliseconds = 10000;
  constexpr int kStaleTemporaryAgeSeconds = 60;
  if (file.empty()) return IniWriteOutcome::NotReplaced;
  const std::unique_ptr<FileLock> lock = files.LockExclusively(file, kLockTimeoutMilliseconds);
  if (!lock) return IniWriteOutcome::NotLocked;
  files.RemoveStaleTemporaries(file, kStaleTemporaryAgeSeconds);

  const IniFileContent content = ReadIniFile(files, file);
  switch (content.status) {
    case IniFileContent::Status::Read:
    case IniFileContent::Status::Missing:
      break;
    case IniFileContent::Status::TooLarge:
      return IniWriteOutcome::FileTooLarge;
    case IniFileContent::Status::Unreadable:
      return IniWriteOutcome::FileUnreadable;
  }
  IniDocument document = IniDocument::Parse(content.bytes);
  for (const IniEntry& entry : entries) {
    if (entry.section.empty() || BlankOnly(entry.key)) continue;
    document.Set(entry.section, entry.key, IniValueForFile(entry.value));
  }
  const std::string bytes = document.Serialize();
  if (bytes.size() > kIniFileLimit) return IniWriteOutcome::ResultTooLarge;
  return files.ReplaceFileAtomically(file, bytes) ? IniWriteOutcome::Written
                                                  : IniWriteOutcome::NotReplaced;
}

}  // namespace tarnwick
