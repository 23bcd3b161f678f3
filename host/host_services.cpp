/*
 * Gives HostServices defaults like FileHost's. Whole-file reading and writing go through its own
 * CreateForWriting and OpenForReading. Operations a host does not offer answer with failure,
 * nothing, an empty value or the cautious answer.
 */
#include "host/host_services.h"

namespace tarnwick {

bool HostServices::WriteFileBytes(const HostText& path, const Bytes& bytes) {
  const std::unique_ptr<WritableFile> file = CreateForWriting(path);
  if (!file) return false;
  const bool written = file->Write(bytes.data(), bytes.size());
  // Close runs whatever Write gave, and true needs both.
  return file->Close() && written;
}

std::optional<Bytes> HostServices::ReadFileBytes(const HostText& path) {
  const std::unique_ptr<ReadableFile> file = OpenForReading(path);
  if (!file) return std::nullopt;
  Bytes bytes;
  char buffer[65536];
  while (const std::size_t n = file->Read(buffer, sizeof buffer)) bytes.append(buffer, n);
  // A read error ends the loop as the end of the file would; HasError turns it into nothing.
  if (file->HasError()) return std::nullopt;
  return bytes;
}

// Template operations a host does not offer fail.
std::unique_ptr<WritableFile> HostServices::CreateNewForWriting(const HostText&) { return nullptr; }

// Built on the two questions every host answers; it cannot tell a pipe
// from a file, which the real hosts do.
FileKind HostServices::KindOf(const HostText& path) {
  if (IsDirectory(path)) return FileKind::Directory;
  return FileExists(path) ? FileKind::File : FileKind::Missing;
}
std::optional<std::uint64_t> HostServices::FreeSpaceAt(const HostText&) { return std::nullopt; }
// Treats names that differ only in case as the same name when the file system cannot be asked.
bool HostServices::NamesIgnoreCase(const HostText&) { return true; }

std::optional<std::vector<DirectoryEntry>> HostServices::ListDirectory(const HostText&) {
  return std::nullopt;
}
FileTimes HostServices::FileTimesOf(const HostText&) { return {}; }
bool HostServices::RenameFile(const HostText&, const HostText&, bool) { return false; }

LockedAppendResult HostServices::OpenLockedForAppending(const HostText&, int) {
  return {nullptr, SharedFileProblem::Unavailable, "not supported"};
}
// User and computer names are empty when the host cannot give them.
HostText HostServices::UserName() { return {}; }
HostText HostServices::ComputerName() { return {}; }

}  // namespace tarnwick
