#include "core/zip_extraction.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "core/claimed_names.h"
#include "core/entry_decoder.h"
#include "core/path.h"
#include "core/template_target.h"
#include "core/unzip_directories.h"
#include "core/unzip_writer.h"
#include "core/zip_entry_name.h"
#include "core/zip_entry_times.h"
#include "core/zip_host_io.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kHeadSize = 32;
constexpr std::size_t kMaxFieldSize = 65535;  // names and extra fields have 16-bit lengths

constexpr uLong kFlagEncrypted = 1u << 0;
constexpr uLong kMethodStored = 0;
constexpr uLong kMethodDeflated = Z_DEFLATED;

// External attributes: MS-DOS attributes in the low byte, a Unix mode in
// the high 16 bits when the archive was made on Unix.
constexpr uLong kMsDosDirectory = 0x10;
constexpr uLong kUnixDirectory = 0x40000000;
constexpr uLong kUnixTypeMask = 0170000;
constexpr uLong kUnixRegular = 0100000;
constexpr uLong kUnixDirectoryType = 0040000;

// What became of one entry on the reading side. Done: handed to the writer
// or skipped by it; LeftOut: it lies in a folder that was refused, and goes
// with it; Stopped: the writing has failed, the writer tells why.
enum class Outcome { Done, Refused, LeftOut, Damaged, Stopped };

// The fields and the name check of the options applied to a path.
FieldedPath ApplyOptions(const TemplateFillOptions& options, const Text& relative) {
  if (!options.fields && !options.nameProblem) return FieldedPath{relative, {}, false};
  return ApplyFields(relative, options.fields ? &*options.fields : nullptr, options.nameProblem);
}

// Closes the archive's current entry when it goes out of scope.
class OpenEntry {
 public:
  explicit OpenEntry(unzFile zip) : zip_(zip) {}
  ~OpenEntry() { unzCloseCurrentFile(zip_); }
  OpenEntry(const OpenEntry&) = delete;
  OpenEntry& operator=(const OpenEntry&) = delete;

 private:
  unzFile zip_;
};

// The data of the entry being extracted, read straight from the archive
// between the bounds the headers give. The inflater never sees a byte past
// the entry's compressed size: ISA-L takes in what follows a deflate stream
// in raw mode, and data cut short must show as damaged, not run on into the
// next entry's bytes.
class ArchiveEntryData : public EntryData {
 public:
  explicit ArchiveEntryData(ZipHostStream& stream) : stream_(stream) {}

  bool Open(std::uint64_t start, std::uint64_t size) {
    start_ = start;
    size_ = size;
    return Rewind();
  }
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t wanted = remaining_ < size ? static_cast<std::size_t>(remaining_) : size;
    if (wanted == 0) return 0;
    const std::size_t got = stream_.Read(buffer, wanted);
    remaining_ -= got;
    return got;
  }
  bool Rewind() override {
    remaining_ = size_;
    return stream_.Seek(static_cast<std::int64_t>(start_), ZLIB_FILEFUNC_SEEK_SET);
  }

 private:
  ZipHostStream& stream_;
  std::uint64_t start_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t remaining_ = 0;
};

// A buffer for a name or an extra field, at most 65535 bytes. Not cleared:
// only the bytes that minizip fills are read, and pages never touched cost
// nothing.
std::unique_ptr<char[]> FieldBuffer() {
  return std::unique_ptr<char[]>(new char[kMaxFieldSize + 1]);
}

// The reading side of an extraction: it walks the entries, checks their
// names and headers and inflates their content; everything that touches
// the target goes to the writer, in entry order.
class Extraction {
 public:
  Extraction(unzFile zip, ZipHostStream& stream, UnzipWriter& writer, const Text& targetDirectory,
             const TemplateFillOptions& options, bool ignoreCase)
      : zip_(zip),
        stream_(stream),
        writer_(writer),
        options_(options),
        names_(ignoreCase),
        name_(FieldBuffer()),
        centralExtra_(FieldBuffer()),
        localExtra_(FieldBuffer()),
        data_(stream) {
    prefix_ = WithSeparatorAtEnd(targetDirectory);
    // The target itself, as its entries' parents name it.
    target_ =
        prefix_.size() > RootLengthOf(prefix_) ? prefix_.substr(0, prefix_.size() - 1) : prefix_;
  }
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  // The current entry's name as the user may be shown it.
  const Text& shownName() const { return shownName_; }

  Outcome ExtractCurrentEntry() {
    unz_file_info64 info{};
    shownName_.clear();
    if (unzGetCurrentFileInfo64(zip_, &info, name_.get(), static_cast<uLong>(kMaxFieldSize + 1),
                                centralExtra_.get(), static_cast<uLong>(kMaxFieldSize + 1), nullptr,
                                0) != UNZ_OK) {
      return Outcome::Damaged;
    }
    const EntryName name = EntryNameOf(std::string_view(name_.get(), info.size_filename),
                                       std::string_view(centralExtra_.get(), info.size_file_extra),
                                       info.flag, info.version);
    shownName_ = ShownEntryName(name.bytes, name.utf8);
    const uLong unixType = (info.external_fa >> 16) & kUnixTypeMask;
    if (unixType != 0 && unixType != kUnixRegular && unixType != kUnixDirectoryType) {
      return Outcome::Refused;  // symbolic link, device, pipe or socket
    }
    const std::optional<EntryPath> path = EntryPathOf(name.bytes, name.utf8);
    if (!path) return Outcome::Refused;
    const bool isDirectory =
        (info.external_fa & (kMsDosDirectory | kUnixDirectory)) != 0 || path->endsWithSeparator;
    const FieldedPath fielded = ApplyOptions(options_, path->relative);
    const Text& relative = fielded.relative;
    if (!fielded.problem.empty()) {
      // A folder refused for its name is left out with all it holds, which
      // shares the problem, and counts as one.
      if (names_.InsideLeftOut(relative)) return Outcome::LeftOut;
      if (isDirectory) names_.LeaveOut(relative);
      return Outcome::Refused;
    }
    const Text destination = prefix_ + relative;
    // A folder nested too deep is refused as one, with all it holds.
    const std::size_t tooDeep = TooDeepFolderOf(relative, isDirectory);
    if (tooDeep != Text::npos) {
      return names_.LeaveOut(relative.substr(0, tooDeep)) ? Outcome::Refused : Outcome::LeftOut;
    }
    switch (names_.ClaimName(relative, isDirectory)) {
      case ClaimedNames::Claim::Granted:
        break;
      case ClaimedNames::Claim::Taken:
        return Outcome::Refused;
      case ClaimedNames::Claim::InsideLeftOut:
        return Outcome::LeftOut;
    }
    if (isDirectory) {
      return writer_.MakeFolder(shownName_, destination) ? Outcome::Done : Outcome::Stopped;
    }
    if ((info.flag & kFlagEncrypted) != 0 ||
        (info.compression_method != kMethodStored && info.compression_method != kMethodDeflated)) {
      return Outcome::Refused;
    }
    const std::size_t lastSeparator = LastSeparatorOf(relative);
    const Text parent =
        lastSeparator == Text::npos ? target_ : prefix_ + relative.substr(0, lastSeparator);
    switch (writer_.PrepareFile(shownName_, parent, destination)) {
      case UnzipWriter::FileStart::Write:
        return ExtractFile(info);
      case UnzipWriter::FileStart::Skip:
        return Outcome::Done;
      case UnzipWriter::FileStart::Stop:
        break;
    }
    return Outcome::Stopped;
  }

 private:
  // How the copy of an entry's content ended.
  enum class Copy { Complete, Damaged, Stopped };

  // Records the bytes an entry occupies, from its local header to the end
  // of its data. Entries that share bytes are how small archives inflate to
  // enormous sizes; no archive writer makes them. Touching ranges are
  // merged, so an archive laid out in order costs one range in all.
  bool ClaimRange(std::uint64_t begin, std::uint64_t end) {
    auto next = usedRanges_.lower_bound(begin);
    if (next != usedRanges_.end() && next->first < end) return false;
    if (next != usedRanges_.begin()) {
      auto previous = std::prev(next);
      if (previous->second > begin) return false;
      if (previous->second == begin) {
        begin = previous->first;
        usedRanges_.erase(previous);
      }
    }
    if (next != usedRanges_.end() && next->first == end) {
      end = next->second;
      usedRanges_.erase(next);
    }
    usedRanges_.emplace(begin, end);
    return true;
  }

  Outcome ExtractFile(const unz_file_info64& info) {
    if (unzOpenCurrentFile2(zip_, nullptr, nullptr, /*raw=*/1) != UNZ_OK) return Outcome::Damaged;
    OpenEntry entry(zip_);

    const std::uint64_t dataStart = unzGetCurrentFileZStreamPos64(zip_);
    const int localExtraSize = unzGetLocalExtrafield(zip_, nullptr, 0);
    if (localExtraSize < 0) return Outcome::Damaged;
    const std::uint64_t headerSize = kLocalHeaderSize + info.size_filename + localExtraSize;
    const std::optional<std::uint64_t> archiveSize = stream_.Size();
    if (!archiveSize || dataStart < headerSize || dataStart > *archiveSize ||
        info.compressed_size > *archiveSize - dataStart ||
        !ClaimRange(dataStart - headerSize, dataStart + info.compressed_size)) {
      return Outcome::Damaged;
    }
    int localExtraRead = 0;
    if (localExtraSize > 0) {
      localExtraRead =
          unzGetLocalExtrafield(zip_, localExtra_.get(), static_cast<unsigned>(kMaxFieldSize + 1));
      if (localExtraRead != localExtraSize) return Outcome::Damaged;
    }
    const FileTimes times = EntryFileTimes(
        std::string_view(localExtra_.get(), static_cast<std::size_t>(localExtraRead)),
        std::string_view(centralExtra_.get(), info.size_file_extra),
        static_cast<std::uint32_t>(info.dosDate), dosTimes_);

    if (info.compression_method == kMethodStored &&
        info.compressed_size != info.uncompressed_size) {
      return Outcome::Damaged;
    }
    // minizip has checked the local header against the central directory;
    // the data is read straight from the archive, without minizip's byte
    // copy loop and the CRC it computes over compressed bytes in raw mode.
    if (!data_.Open(dataStart, info.compressed_size)) return Outcome::Damaged;

    if (writer_.StartFile(times) != UnzipWriter::FileStart::Write) return Outcome::Stopped;
    // The writer removes the file when the content turns out damaged.
    const Copy copy = CopyContent(info);
    if (copy == Copy::Stopped || !writer_.EndFile(copy == Copy::Complete)) return Outcome::Stopped;
    return copy == Copy::Complete ? Outcome::Done : Outcome::Damaged;
  }

  // Hands the entry's content to the writer, buffer by buffer. It is whole
  // when it ends at the declared size with the declared CRC-32.
  Copy CopyContent(const unz_file_info64& info) {
    decoder_.Start(info.compression_method == kMethodStored ? EntryDecoder::Method::Stored
                                                            : EntryDecoder::Method::Deflated,
                   info.uncompressed_size, data_);
    std::uint64_t left = info.uncompressed_size;
    while (true) {
      // One byte more than is still declared, so that too much shows.
      UnzipWriter::Buffer buffer =
          writer_.TakeBuffer(left < UnzipWriter::kBufferSize ? static_cast<std::size_t>(left) + 1
                                                             : UnzipWriter::kBufferSize);
      if (!buffer) return Copy::Stopped;
      std::size_t made = 0;
      const EntryDecoder::Status status = decoder_.Next(buffer.get(), buffer.capacity, made);
      if (status == EntryDecoder::Status::Damaged) {
        writer_.GiveBack(std::move(buffer));
        return Copy::Damaged;
      }
      if (made == 0) {
        writer_.GiveBack(std::move(buffer));
      } else if (!writer_.Write(std::move(buffer), made)) {
        return Copy::Stopped;
      }
      left -= made;
      if (status == EntryDecoder::Status::Ended) {
        return decoder_.crc() == static_cast<std::uint32_t>(info.crc) ? Copy::Complete
                                                                      : Copy::Damaged;
      }
    }
  }

  unzFile zip_;
  ZipHostStream& stream_;
  UnzipWriter& writer_;
  const TemplateFillOptions& options_;
  ClaimedNames names_;  // two entries never land on one name
  DosTimeConverter dosTimes_;
  Text target_;  // the target directory, no trailing separator
  Text prefix_;  // the target directory ending with a separator
  Text shownName_;
  std::unique_ptr<char[]> name_;
  std::unique_ptr<char[]> centralExtra_;
  std::unique_ptr<char[]> localExtra_;
  ArchiveEntryData data_;
  EntryDecoder decoder_;
  std::map<std::uint64_t, std::uint64_t> usedRanges_;  // begin -> end
};

bool StartsWithLocalHeader(ReadableFile& file) {
  unsigned char head[kHeadSize];
  if (file.Read(head, kHeadSize) != kHeadSize) return false;
  const std::uint32_t signature =
      head[0] | head[1] << 8 | head[2] << 16 | static_cast<std::uint32_t>(head[3]) << 24;
  return signature == kLocalHeaderSignature;
}

// Closes the archive when it goes out of scope.
struct ArchiveCloser {
  void operator()(void* zip) const { unzClose(zip); }
};

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The sum of the sizes the archive declares for its files; in add-only
// mode, `present` leaves out files that are there already and so will not
// be written. False when the central directory cannot be walked.
template <typename Present>
bool DeclaredSizeOf(unzFile zip, char* name, char* extra, Present present, std::uint64_t& sum) {
  sum = 0;
  int rc = unzGoToFirstFile(zip);
  while (rc == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, static_cast<uLong>(kMaxFieldSize + 1), extra,
                                static_cast<uLong>(kMaxFieldSize + 1), nullptr, 0) != UNZ_OK) {
      return false;
    }
    const bool isDirectory = (info.external_fa & (kMsDosDirectory | kUnixDirectory)) != 0 ||
                             (info.size_filename > 0 && name[info.size_filename - 1] == '/');
    if (!isDirectory && !present(EntryNameOf(std::string_view(name, info.size_filename),
                                             std::string_view(extra, info.size_file_extra),
                                             info.flag, info.version))) {
      sum = SaturatingAdd(sum, info.uncompressed_size);
    }
    rc = unzGoToNextFile(zip);
  }
  return rc == UNZ_END_OF_LIST_OF_FILE;
}

// Refuses a fill whose files cannot fit in the free space of the target's
// volume, before anything is written.
bool Fits(HostServices& host, unzFile zip, const Text& target, const TemplateFillOptions& options,
          TemplateFillResult& result) {
  const std::unique_ptr<char[]> name = FieldBuffer();
  const std::unique_ptr<char[]> extra = FieldBuffer();
  std::uint64_t needed = 0;
  if (!DeclaredSizeOf(
          zip, name.get(), extra.get(), [](const EntryName&) { return false; }, needed)) {
    result.status = TemplateFillStatus::NotAnArchive;
    return false;
  }
  const Text folder = ExistingFolderAtOrAbove(host, target);
  const std::optional<std::uint64_t> free =
      folder.empty() ? std::nullopt : host.FreeSpaceAt(folder);
  if (!free || needed <= *free) return true;
  if (options.addOnly) {
    // Files already in the target are not written again.
    const Text prefix = WithSeparatorAtEnd(target);
    const auto present = [&](const EntryName& entryName) {
      const std::optional<EntryPath> path = EntryPathOf(entryName.bytes, entryName.utf8);
      if (!path) return true;
      const FieldedPath fielded = ApplyOptions(options, path->relative);
      return !fielded.problem.empty() || host.FileExists(prefix + fielded.relative);
    };
    if (!DeclaredSizeOf(zip, name.get(), extra.get(), present, needed)) {
      result.status = TemplateFillStatus::NotAnArchive;
      return false;
    }
    if (needed <= *free) return true;
  }
  result.status = TemplateFillStatus::DoesNotFit;
  result.neededBytes = needed;
  result.freeBytes = *free;
  return false;
}

}  // namespace

TemplateFillResult ExtractZipTemplate(HostServices& host, const Text& archivePath,
                                      const Text& target, const TemplateFillOptions& options,
                                      TargetCreation creation) {
  TemplateFillResult result;
  if (creation == TargetCreation::BeforeReadingArchive && !MakeTarget(host, target, result)) {
    return result;
  }

  // A pipe would block the first read until someone writes to it.
  if (host.KindOf(archivePath) != FileKind::File) {
    result.status = host.IsDirectory(archivePath) ? TemplateFillStatus::NotAnArchive
                                                  : TemplateFillStatus::TemplateNotAFile;
    return result;
  }
  result.status = TemplateFillStatus::NotAnArchive;
  const std::unique_ptr<ReadableFile> file = host.OpenForReading(archivePath);
  if (!file || !StartsWithLocalHeader(*file) || !file->Seek(0, ReadableFile::Origin::Begin)) {
    return result;
  }
  ZipHostStream stream(*file);
  const std::unique_ptr<void, ArchiveCloser> zip(
      unzOpen2_64(archivePath.c_str(), stream.FileFunctions()));
  if (!zip) return result;
  if (!Fits(host, zip.get(), target, options, result)) return result;

  if (creation == TargetCreation::AfterOpeningArchive && !MakeTarget(host, target, result)) {
    return result;
  }

  UnzipWriter writer(host, options);
  Extraction run(zip.get(), stream, writer, target, options, host.NamesIgnoreCase(target));
  int rc = unzGoToFirstFile(zip.get());
  while (rc == UNZ_OK) {
    const Outcome outcome = run.ExtractCurrentEntry();
    if ((outcome == Outcome::Refused && writer.Refuse(run.shownName())) ||
        outcome == Outcome::LeftOut) {
      rc = unzGoToNextFile(zip.get());
      continue;
    }
    if (outcome != Outcome::Done) {
      if (outcome == Outcome::Damaged) result.failedName = run.shownName();
      break;
    }
    rc = unzGoToNextFile(zip.get());
  }
  // A failure of the writing side came first: it was queued before the
  // entry where reading stopped.
  if (!writer.Finish(result)) return result;
  if (rc != UNZ_END_OF_LIST_OF_FILE) {
    result.status = TemplateFillStatus::NotAnArchive;
    return result;
  }
  result.status =
      result.refused == 0 ? TemplateFillStatus::Complete : TemplateFillStatus::PartlyFilled;
  return result;
}

namespace {

// The length of a code page 936 text in UTF-16 units.
std::size_t Utf16UnitsOf(TextView text) {
  std::size_t units = 0;
  for (const char c : Utf8FromCp936(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

TemplateListing ListZipTemplate(HostServices& host, const Text& archivePath,
                                const TemplateFillOptions& options) {
  TemplateListing listing;
  if (host.KindOf(archivePath) != FileKind::File) {
    listing.status = host.IsDirectory(archivePath) ? TemplateFillStatus::NotAnArchive
                                                   : TemplateFillStatus::TemplateNotAFile;
    return listing;
  }
  const std::unique_ptr<ReadableFile> file = host.OpenForReading(archivePath);
  if (!file) {
    listing.status = TemplateFillStatus::NotAnArchive;
    return listing;
  }
  return ListZipArchive(*file, archivePath, options);
}

TemplateListing ListZipArchive(ReadableFile& file, const Text& archiveName,
                               const TemplateFillOptions& options) {
  TemplateListing listing;
  listing.status = TemplateFillStatus::NotAnArchive;
  if (!StartsWithLocalHeader(file) || !file.Seek(0, ReadableFile::Origin::Begin)) return listing;
  ZipHostStream stream(file);
  const std::unique_ptr<void, ArchiveCloser> zip(
      unzOpen2_64(archiveName.c_str(), stream.FileFunctions()));
  if (!zip) return listing;

  const std::unique_ptr<char[]> name = FieldBuffer();
  const std::unique_ptr<char[]> extra = FieldBuffer();
  int rc = unzGoToFirstFile(zip.get());
  while (rc == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.get(), &info, name.get(), static_cast<uLong>(kMaxFieldSize + 1),
                                extra.get(), static_cast<uLong>(kMaxFieldSize + 1), nullptr,
                                0) != UNZ_OK) {
      break;
    }
    const EntryName entryName =
        EntryNameOf(std::string_view(name.get(), info.size_filename),
                    std::string_view(extra.get(), info.size_file_extra), info.flag, info.version);
    TemplateListEntry entry;
    entry.path = ReplaceAll(ShownEntryName(entryName.bytes, entryName.utf8), "/", "\\");
    const std::optional<EntryPath> path = EntryPathOf(entryName.bytes, entryName.utf8);
    entry.isFolder = (info.external_fa & (kMsDosDirectory | kUnixDirectory)) != 0 ||
                     (path && path->endsWithSeparator);
    const uLong unixType = (info.external_fa >> 16) & kUnixTypeMask;
    if (unixType != 0 && unixType != kUnixRegular && unixType != kUnixDirectoryType) {
      entry.problem = "链接或特殊文件，不会创建";
    } else if (!path) {
      entry.problem = "名称不安全或无法识别，不会创建";
    } else if (!entry.isFolder && ((info.flag & kFlagEncrypted) != 0 ||
                                   (info.compression_method != kMethodStored &&
                                    info.compression_method != kMethodDeflated))) {
      entry.problem = "已加密或压缩方式不受支持，不会创建";
    } else {
      FieldedPath fielded = ApplyOptions(options, path->relative);
      entry.path = std::move(fielded.relative);
      entry.problem = std::move(fielded.problem);
      entry.causedByField = fielded.causedByField;
      if (entry.problem.empty()) {
        listing.longestPathUnits = std::max(listing.longestPathUnits, Utf16UnitsOf(entry.path));
      }
    }
    listing.entries.push_back(std::move(entry));
    rc = unzGoToNextFile(zip.get());
  }
  if (rc != UNZ_END_OF_LIST_OF_FILE) {
    listing.entries.clear();
    listing.longestPathUnits = 0;
    return listing;
  }
  listing.status = TemplateFillStatus::Complete;
  return listing;
}

}  // namespace tarnwick
