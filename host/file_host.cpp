/*
 * Default implementations of FileHost's non-pure operations. Whole-file reading and writing are
 * built on the host's own CreateForWriting and OpenForReading, and StreamContent copies through a
 * buffer. The template, lock and shared-file operations fall back to failing, giving nothing, or
 * the cautious answer, for a host that does not offer them.
 */
#include "host/file_host.h"

#include <cstddef>

namespace tarnwick {

bool FileHost::WriteFileBytes(const HostText& path, const Bytes& bytes) {
  const std::unique_ptr<WritableFile> file = CreateForWriting(path);
  if (!file) return false;
  const bool written = file->Write(bytes.data(), bytes.size());
  // Close is called even when Write failed, so the file is released; only a full write and a good
  // close give true.
  return file->Close() && written;
}

std::optional<Bytes> FileHost::ReadFileBytes(const HostText& path) {
  const std::unique_ptr<ReadableFile> file = OpenForReading(path);
  if (!file) return std::nullopt;
  Bytes bytes;
  char buffer[65536];
  while (const std::size_t n = file->Read(buffer, sizeof buffer)) bytes.append(buffer, n);
  // Read returns 0 both at the end and on error, so HasError tells them apart; a file that fails
  // part way gives nothing, not its first part.
  if (file->HasError()) return std::nullopt;
  return bytes;
}

ContentCopy StreamContent(ReadableFile& source, WritableFile& target) {
  constexpr std::size_t kBufferSize = std::size_t{256} * 1024;
  const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  while (true) {
    const std::size_t n = source.Read(buffer.get(), kBufferSize);
    // Checked before looking at n, since a failing Read also returns 0 and would otherwise pass
    // for the end. Bytes already written to target stay there after a failure.
    if (source.HasError()) return ContentCopy::ReadFailed;
    if (n == 0) return ContentCopy::Whole;
    if (!target.Write(buffer.get(), n)) return ContentCopy::WriteFailed;
  }
}

// Template operations a host does not offer fail.
std::unique_ptr<WritableFile> FileHost::CreateNewForWriting(const HostText&) { return nullptr; }

// Built on the two questions every host answers; it cannot tell a pipe
// from a file, which the real hosts do.
FileKind FileHost::KindOf(const HostText& path) {
  if (IsDirectory(path)) return FileKind::Directory;
  return FileExists(path) ? FileKind::File : FileKind::Missing;
}
std::optional<std::uint64_t> FileHost::FreeSpaceAt(const HostText&) { return std::nullopt; }
// Without a way to ask the file system, names that differ only in letter case are taken as one
// name.
bool FileHost::NamesIgnoreCase(const HostText&) { return true; }

std::optional<std::vector<DirectoryEntry>> FileHost::ListDirectory(const HostText&) {
  // Nothing means the folder could not be listed, so callers cannot mistake an unsupported host
  // for an empty folder.
  return std::nullopt;
}
FileTimes FileHost::FileTimesOf(const HostText&) { return {}; }
std::optional<FileStamp> FileHost::FileStampOf(const HostText&) { return std::nullopt; }
bool FileHost::RenameFile(const HostText&, const HostText&, bool) { return false; }

// A host without locks can lock nothing; storing then fails visibly.
std::unique_ptr<FileLock> FileHost::LockExclusively(const HostText&, int) { return nullptr; }
int FileHost::RemoveStaleTemporaries(const HostText&, int) { return 0; }

LockedAppendResult FileHost::OpenLockedForAppending(const HostText&, int) {
  // Unavailable, with a short reason in place of the system's words, so callers report it like any
  // other failure to open.
  return {nullptr, SharedFileProblem::Unavailable, "not supported"};
}

}  // namespace tarnwick
