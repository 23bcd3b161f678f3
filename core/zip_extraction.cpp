#include "core/zip_extraction.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/name_case.h"
#include "core/template_target.h"
#include "core/unzip_directories.h"
#include "core/zip_entry_name.h"
#include "core/zip_entry_times.h"
#include "core/zip_host_io.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kHeadSize = 32;
constexpr std::size_t kPieceSize = 16384;  // files are written in pieces of this size
// Inflating into a larger buffer spares zlib copying every piece into its
// window; the buffer is then written piece by piece.
constexpr std::size_t kOutputSize = 16 * kPieceSize;
constexpr std::size_t kInputSize = 131072;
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

// What became of one entry. Written and kept entries are counted in the
// result as they happen.
enum class Outcome { Done, Refused, Damaged, WriteFailed };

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

class Extraction {
 public:
  Extraction(HostServices& host, unzFile zip, ZipHostStream& stream, const Text& targetDirectory,
             const TemplateFillOptions& options, bool ignoreCase, TemplateFillResult& result)
      : host_(host),
        zip_(zip),
        stream_(stream),
        options_(options),
        ignoreCase_(ignoreCase),
        result_(result),
        directories_(host),
        name_(kMaxFieldSize + 1),
        centralExtra_(kMaxFieldSize + 1),
        localExtra_(kMaxFieldSize + 1),
        input_(kInputSize),
        output_(kOutputSize) {
    prefix_ = PrefixOf(targetDirectory);
    // The target itself, as its entries' parents name it.
    target_ =
        prefix_.size() > RootLengthOf(prefix_) ? prefix_.substr(0, prefix_.size() - 1) : prefix_;
    inflateReady_ = inflateInit2(&inflater_, -MAX_WBITS) == Z_OK;
  }
  ~Extraction() {
    if (inflateReady_) inflateEnd(&inflater_);
  }
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  // The current entry's name as the user may be shown it.
  const Text& shownName() const { return shownName_; }

  Outcome ExtractCurrentEntry() {
    unz_file_info64 info{};
    shownName_.clear();
    if (unzGetCurrentFileInfo64(zip_, &info, name_.data(), static_cast<uLong>(name_.size()),
                                centralExtra_.data(), static_cast<uLong>(centralExtra_.size()),
                                nullptr, 0) != UNZ_OK) {
      return Outcome::Damaged;
    }
    const EntryName name = EntryNameOf(std::string_view(name_.data(), info.size_filename),
                                       std::string_view(centralExtra_.data(), info.size_file_extra),
                                       info.flag, info.version);
    shownName_ = ShownEntryName(name.bytes, name.utf8);
    const uLong unixType = (info.external_fa >> 16) & kUnixTypeMask;
    if (unixType != 0 && unixType != kUnixRegular && unixType != kUnixDirectoryType) {
      return Outcome::Refused;  // symbolic link, device, pipe or socket
    }
    const std::optional<EntryPath> path = EntryPathOf(name.bytes, name.utf8);
    if (!path) return Outcome::Refused;
    const FieldedPath fielded = ApplyOptions(options_, path->relative);
    if (!fielded.problem.empty()) return Outcome::Refused;
    const Text& relative = fielded.relative;

    const Text destination = prefix_ + relative;
    const bool isDirectory =
        (info.external_fa & (kMsDosDirectory | kUnixDirectory)) != 0 || path->endsWithSeparator;
    if (ignoreCase_ && !ClaimName(relative, isDirectory)) return Outcome::Refused;
    if (isDirectory) {
      // Directories get the current time; stored times are not applied.
      const int before = directories_.created();
      if (!directories_.MakeAll(destination)) return DirectoryFailure();
      const int made = directories_.created() - before;
      result_.added += made;
      if (made == 0) ++result_.kept;
      return Outcome::Done;
    }
    if ((info.flag & kFlagEncrypted) != 0 ||
        (info.compression_method != kMethodStored && info.compression_method != kMethodDeflated)) {
      return Outcome::Refused;
    }
    const std::size_t lastSeparator = LastSeparatorOf(relative);
    const Text parent =
        lastSeparator == Text::npos ? target_ : prefix_ + relative.substr(0, lastSeparator);
    const int before = directories_.created();
    const bool parentReady = directories_.MakeAll(parent);
    result_.added += directories_.created() - before;
    if (!parentReady) return DirectoryFailure();
    if (options_.addOnly && host_.FileExists(destination)) {
      ++result_.kept;
      return Outcome::Done;
    }
    return ExtractFile(info, destination);
  }

  // Why the last failure happened, in the system's words.
  const Text& reason() const { return reason_; }

 private:
  static std::size_t LastSeparatorOf(const Text& relative) {
    std::size_t last = Text::npos;
    ForEachCharacter(relative, [&](std::size_t i, std::size_t length) {
      if (length == 1 && relative[i] == '\\') last = i;
    });
    return last;
  }

  // On a file system that ignores case, a later entry whose name differs
  // from an earlier one's only in case would land on it: the first stays,
  // the later one is refused. The same folder named twice is no clash. The
  // names are kept as hashes, 16 bytes an entry.
  bool ClaimName(const Text& relative, bool isDirectory) {
    const std::hash<std::string> hash;
    const std::size_t folded = hash(CaseFoldedName(relative));
    const std::size_t exact = hash(relative) | 1;  // odd: a folder; even: a file
    const std::size_t spelling = isDirectory ? exact : exact - 1;
    const auto [it, first] = claimedNames_.emplace(folded, spelling);
    return first || (isDirectory && it->second == spelling);
  }

  // A folder that could not be made. Adding to a folder that exists, a
  // file of the user's in the way is kept and the entry skipped.
  Outcome DirectoryFailure() {
    const Text& blocked = directories_.failedPath();
    reason_ = host_.LastErrorMessage();
    if (options_.addOnly && host_.FileExists(blocked) && !host_.IsDirectory(blocked)) {
      return Outcome::Refused;
    }
    return Outcome::WriteFailed;
  }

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

  std::unique_ptr<WritableFile> CreateFile(const Text& destination) {
    if (options_.addOnly) return host_.CreateNewForWriting(destination);
    std::unique_ptr<WritableFile> file = host_.CreateForWriting(destination);
    if (!file && host_.FileExists(destination) && !host_.IsDirectory(destination)) {
      // A read-only file in the way is replaced like any other.
      host_.SetNormalAttributes(destination);
      file = host_.CreateForWriting(destination);
    }
    return file;
  }

  Outcome ExtractFile(const unz_file_info64& info, const Text& destination) {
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
      localExtraRead = unzGetLocalExtrafield(zip_, localExtra_.data(),
                                             static_cast<unsigned>(localExtra_.size()));
      if (localExtraRead != localExtraSize) return Outcome::Damaged;
    }
    const FileTimes times = EntryFileTimes(
        std::string_view(localExtra_.data(), static_cast<std::size_t>(localExtraRead)),
        std::string_view(centralExtra_.data(), info.size_file_extra),
        static_cast<std::uint32_t>(info.dosDate), dosTimes_);

    if (info.compression_method == kMethodStored &&
        info.compressed_size != info.uncompressed_size) {
      return Outcome::Damaged;
    }
    if (info.compression_method == kMethodDeflated && !inflateReady_) return Outcome::Damaged;
    // minizip has checked the local header against the central directory;
    // the data is read straight from the archive, without minizip's byte
    // copy loop and the CRC it computes over compressed bytes in raw mode.
    if (!stream_.Seek(static_cast<std::int64_t>(dataStart), ZLIB_FILEFUNC_SEEK_SET)) {
      return Outcome::Damaged;
    }
    dataRemaining_ = info.compressed_size;

    std::unique_ptr<WritableFile> file = CreateFile(destination);
    if (!file) {
      reason_ = host_.LastErrorMessage();
      return Outcome::WriteFailed;
    }

    writeFailed_ = false;
    const bool copied = info.compression_method == kMethodStored ? CopyStored(info, *file)
                                                                 : CopyDeflated(info, *file);
    bool closed = copied && file->SetTimes(times);
    if (closed && !file->Close()) {
      writeFailed_ = true;
      closed = false;
    }
    if (!closed) {
      if (writeFailed_) reason_ = host_.LastErrorMessage();
      // No part of a file may stay behind looking complete. The file is
      // the one just created here, never one that was there before.
      file.reset();
      host_.DeleteFileAt(destination);
      return writeFailed_ ? Outcome::WriteFailed : Outcome::Damaged;
    }
    host_.SetNormalAttributes(destination);
    ++result_.added;
    return Outcome::Done;
  }

  // Up to `size` bytes of the current entry's data.
  std::size_t ReadData(char* buffer, std::size_t size) {
    const std::size_t wanted =
        dataRemaining_ < size ? static_cast<std::size_t>(dataRemaining_) : size;
    if (wanted == 0) return 0;
    const std::size_t got = stream_.Read(buffer, wanted);
    dataRemaining_ -= got;
    return got;
  }

  bool WritePieces(WritableFile& file, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size; done += kPieceSize) {
      if (!file.Write(data + done, std::min(kPieceSize, size - done))) {
        writeFailed_ = true;
        return false;
      }
    }
    return true;
  }

  bool CopyStored(const unz_file_info64& info, WritableFile& file) {
    std::uint64_t remaining = info.uncompressed_size;
    uLong crc = crc32(0, nullptr, 0);
    while (remaining > 0) {
      const std::size_t chunk =
          remaining < kOutputSize ? static_cast<std::size_t>(remaining) : kOutputSize;
      if (ReadData(output_.data(), chunk) != chunk) return false;
      crc = crc32(crc, reinterpret_cast<const Bytef*>(output_.data()), static_cast<uInt>(chunk));
      if (!WritePieces(file, output_.data(), chunk)) return false;
      remaining -= chunk;
    }
    return crc == info.crc;
  }

  // Inflates the entry's raw deflate stream. The stream must end exactly at
  // the declared size: more output than declared ends the work at once.
  bool CopyDeflated(const unz_file_info64& info, WritableFile& file) {
    if (inflateReset(&inflater_) != Z_OK) return false;
    inflater_.avail_in = 0;
    std::uint64_t produced = 0;
    std::size_t filled = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool ended = false;
    while (!ended) {
      if (inflater_.avail_in == 0) {
        const std::size_t got = ReadData(input_.data(), input_.size());
        if (got == 0) return false;  // read error, or the data ends before the stream does
        inflater_.next_in = reinterpret_cast<Bytef*>(input_.data());
        inflater_.avail_in = static_cast<uInt>(got);
      }
      inflater_.next_out = reinterpret_cast<Bytef*>(output_.data() + filled);
      inflater_.avail_out = static_cast<uInt>(kOutputSize - filled);
      const int rc = inflate(&inflater_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        ended = true;
      } else if (rc != Z_OK) {
        return false;
      }
      const std::size_t made = kOutputSize - filled - inflater_.avail_out;
      if (made > info.uncompressed_size - produced) return false;
      produced += made;
      filled += made;
      if (filled == kOutputSize || (ended && filled > 0)) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(output_.data()), static_cast<uInt>(filled));
        if (!WritePieces(file, output_.data(), filled)) return false;
        filled = 0;
      }
    }
    return produced == info.uncompressed_size && crc == info.crc;
  }

  HostServices& host_;
  unzFile zip_;
  ZipHostStream& stream_;
  const TemplateFillOptions& options_;
  const bool ignoreCase_;
  TemplateFillResult& result_;
  std::uint64_t dataRemaining_ = 0;
  bool writeFailed_ = false;  // the last copy failed writing, not reading
  DosTimeConverter dosTimes_;
  DirectoryChain directories_;
  Text target_;  // the target directory, no trailing separator
  Text prefix_;  // the target directory ending with a separator
  Text shownName_;
  Text reason_;
  std::vector<char> name_;
  std::vector<char> centralExtra_;
  std::vector<char> localExtra_;
  std::vector<char> input_;
  std::vector<char> output_;
  z_stream inflater_{};
  bool inflateReady_ = false;
  std::map<std::uint64_t, std::uint64_t> usedRanges_;          // begin -> end
  std::unordered_map<std::size_t, std::size_t> claimedNames_;  // folded -> spelling and kind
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
bool DeclaredSizeOf(unzFile zip, std::vector<char>& name, std::vector<char>& extra, Present present,
                    std::uint64_t& sum) {
  sum = 0;
  int rc = unzGoToFirstFile(zip);
  while (rc == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()),
                                extra.data(), static_cast<uLong>(extra.size()), nullptr,
                                0) != UNZ_OK) {
      return false;
    }
    const bool isDirectory = (info.external_fa & (kMsDosDirectory | kUnixDirectory)) != 0 ||
                             (info.size_filename > 0 && name[info.size_filename - 1] == '/');
    if (!isDirectory && !present(EntryNameOf(std::string_view(name.data(), info.size_filename),
                                             std::string_view(extra.data(), info.size_file_extra),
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
  std::vector<char> name(kMaxFieldSize + 1);
  std::vector<char> extra(kMaxFieldSize + 1);
  std::uint64_t needed = 0;
  if (!DeclaredSizeOf(
          zip, name, extra, [](const EntryName&) { return false; }, needed)) {
    result.status = TemplateFillStatus::NotAnArchive;
    return false;
  }
  const Text folder = ExistingFolderAtOrAbove(host, target);
  const std::optional<std::uint64_t> free =
      folder.empty() ? std::nullopt : host.FreeSpaceAt(folder);
  if (!free || needed <= *free) return true;
  if (options.addOnly) {
    // Files already in the target are not written again.
    const Text prefix = PrefixOf(target);
    const auto present = [&](const EntryName& entryName) {
      const std::optional<EntryPath> path = EntryPathOf(entryName.bytes, entryName.utf8);
      if (!path) return true;
      const FieldedPath fielded = ApplyOptions(options, path->relative);
      return !fielded.problem.empty() || host.FileExists(prefix + fielded.relative);
    };
    if (!DeclaredSizeOf(zip, name, extra, present, needed)) {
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

  Extraction run(host, zip.get(), stream, target, options, host.NamesIgnoreCase(target), result);
  int rc = unzGoToFirstFile(zip.get());
  while (rc == UNZ_OK) {
    switch (run.ExtractCurrentEntry()) {
      case Outcome::Done:
        break;
      case Outcome::Refused:
        if (result.refused++ == 0) result.firstRefused = run.shownName();
        break;
      case Outcome::Damaged:
        result.status = TemplateFillStatus::NotAnArchive;
        result.failedName = run.shownName();
        return result;
      case Outcome::WriteFailed:
        result.status = TemplateFillStatus::WriteFailed;
        result.failedName = run.shownName();
        result.reason = run.reason();
        return result;
    }
    rc = unzGoToNextFile(zip.get());
  }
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

  std::vector<char> name(kMaxFieldSize + 1);
  std::vector<char> extra(kMaxFieldSize + 1);
  int rc = unzGoToFirstFile(zip.get());
  while (rc == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.get(), &info, name.data(), static_cast<uLong>(name.size()),
                                extra.data(), static_cast<uLong>(extra.size()), nullptr,
                                0) != UNZ_OK) {
      break;
    }
    const EntryName entryName =
        EntryNameOf(std::string_view(name.data(), info.size_filename),
                    std::string_view(extra.data(), info.size_file_extra), info.flag, info.version);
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
