#include "core/writing/target_file.h"

#include <atomic>
#include <chrono>
#include <random>

#include "core/text/path.h"

namespace tarnwick {
namespace {

constexpr char kTemporaryPrefix[] = "~tarnwick-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr std::size_t kTemporaryDigits = 8;
// Names taken by someone else are skipped; a folder that refuses this many
// new names in a row refuses files altogether.
constexpr int kNameAttempts = 16;

// The next temporary name's number. It starts at a random place, so that
// two programs writing into one folder rarely try the same names.
std::uint32_t NextTemporaryNumber() {
  static std::atomic<std::uint32_t> next = [] {
    std::random_device device;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(device() ^ static_cast<std::uint64_t>(now));
  }();
  return next.fetch_add(1, std::memory_order_relaxed);
}

Text TemporaryName(std::uint32_t number) {
  static constexpr char kDigits[] = "0123456789abcdef";
  Text name = kTemporaryPrefix;
  for (int shift = 28; shift >= 0; shift -= 4) name += kDigits[(number >> shift) & 0xF];
  return name + kTemporarySuffix;
}

// The folder part of a path with its separator ("" when there is none).
Text FolderPrefixOf(const Text& path) {
  const std::size_t last = LastSeparatorOf(path);
  return last == Text::npos ? Text() : path.substr(0, last + 1);
}

}  // namespace

bool IsTemporaryFileName(TextView name) {
  const TextView prefix = kTemporaryPrefix;
  const TextView suffix = kTemporarySuffix;
  if (name.size() != prefix.size() + kTemporaryDigits + suffix.size() ||
      !name.starts_with(prefix) || !name.ends_with(suffix)) {
    return false;
  }
  for (const char c : name.substr(prefix.size(), kTemporaryDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::unique_ptr<TargetFile> TargetFile::Create(FileHost& host, const HostText& destination) {
  const Text folder = FolderPrefixOf(destination);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    Text temporary = folder + TemporaryName(NextTemporaryNumber());
    if (std::unique_ptr<WritableFile> file = host.CreateNewForWriting(temporary)) {
      return std::unique_ptr<TargetFile>(
          new TargetFile(host, std::move(file), std::move(temporary), destination));
    }
    // Any other failure (no such folder, no right to write) is the answer.
    if (!host.FileExists(temporary)) return nullptr;
  }
  return nullptr;
}

TargetFile::TargetFile(FileHost& host, std::unique_ptr<WritableFile> file, HostText temporary,
                       HostText destination)
    : host_(host),
      file_(std::move(file)),
      temporary_(std::move(temporary)),
      destination_(std::move(destination)) {}

TargetFile::~TargetFile() { Abandon(); }

void TargetFile::Abandon() {
  if (done_) return;
  done_ = true;
  file_.reset();
  host_.DeleteFileAt(temporary_);
}

TargetFile::Placement TargetFile::PutInPlace(bool replace) {
  // A new file has normal attributes already: nothing of the template's
  // or of an earlier file's is carried over.
  if (!file_->Close()) {
    Abandon();
    return Placement::Failed;
  }
  file_.reset();
  bool placed = host_.RenameFile(temporary_, destination_, replace);
  if (!placed && replace && host_.FileExists(destination_) && !host_.IsDirectory(destination_)) {
    // A read-only file in the way is replaced like any other.
    host_.SetNormalAttributes(destination_);
    placed = host_.RenameFile(temporary_, destination_, replace);
  }
  if (placed) {
    done_ = true;
    return Placement::Placed;
  }
  const bool taken = !replace && host_.FileExists(destination_);
  // The removal, when it works, leaves the host's last error as the
  // rename left it.
  Abandon();
  return taken ? Placement::NameTaken : Placement::Failed;
}

void LeftoverSweep::Before(const HostText& folder, bool madeNow) {
  if (!swept_.insert(folder).second || madeNow) return;
  const std::optional<std::vector<DirectoryEntry>> entries = host_.ListDirectory(folder);
  if (!entries) return;
  const Text prefix = WithSeparatorAtEnd(folder);
  for (const DirectoryEntry& entry : *entries) {
    if (entry.kind == FileKind::File && IsTemporaryFileName(entry.name)) {
      host_.DeleteFileAt(prefix + entry.name);
    }
  }
}

}  // namespace tarnwick
