#include "core/templates/archive_template.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <string_view>

#include "core/text/path.h"
#include "core/zip/zip_entry_name.h"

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

// A buffer for a name or an extra field, at most 65535 bytes. Not cleared:
// only the bytes that minizip fills are read, and pages never touched cost
// nothing.
std::unique_ptr<char[]> FieldBuffer() {
  return std::unique_ptr<char[]>(new char[kMaxFieldSize + 1]);
}

bool StartsWithLocalHeader(ReadableFile& file) {
  unsigned char head[kHeadSize];
  if (file.Read(head, kHeadSize) != kHeadSize) return false;
  const std::uint32_t signature =
      head[0] | head[1] << 8 | head[2] << 16 | static_cast<std::uint32_t>(head[3]) << 24;
  return signature == kLocalHeaderSignature;
}

unzFile ZipOf(void* zip) { return static_cast<unzFile>(zip); }

}  // namespace

// The data of the entry being read, straight from the archive between the
// bounds the headers give. The inflater never sees a byte past the entry's
// compressed size: ISA-L takes in what follows a deflate stream in raw
// mode, and data cut short must show as damaged, not run on into the next
// entry's bytes.
class ArchiveSource::BoundedData : public EntryData {
 public:
  explicit BoundedData(ZipHostStream& stream) : stream_(stream) {}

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

ArchiveSource::ArchiveSource(ReadableFile& file, Text name)
    : file_(file),
      name_(std::move(name)),
      stream_(file),
      nameBuffer_(FieldBuffer()),
      centralExtra_(FieldBuffer()),
      localExtra_(FieldBuffer()),
      data_(std::make_unique<BoundedData>(stream_)) {}

ArchiveSource::ArchiveSource(std::unique_ptr<ReadableFile> file, Text name)
    : ArchiveSource(*file, std::move(name)) {
  owned_ = std::move(file);
}

ArchiveSource::~ArchiveSource() {
  if (zip_ != nullptr) unzClose(ZipOf(zip_));
}

bool ArchiveSource::OpenArchive() {
  if (!StartsWithLocalHeader(file_) || !file_.Seek(0, ReadableFile::Origin::Begin)) return false;
  zip_ = unzOpen2_64(name_.c_str(), stream_.FileFunctions());
  return zip_ != nullptr;
}

bool ArchiveSource::List(std::vector<SourceEntry>& entries) {
  unzFile zip = ZipOf(zip_);
  int rc = unzGoToFirstFile(zip);
  while (rc == UNZ_OK) {
    unz_file_info64 info{};
    unz64_file_pos position{};
    if (unzGetCurrentFileInfo64(zip, &info, nameBuffer_.get(),
                                static_cast<uLong>(kMaxFieldSize + 1), centralExtra_.get(),
                                static_cast<uLong>(kMaxFieldSize + 1), nullptr, 0) != UNZ_OK ||
        unzGetFilePos64(zip, &position) != UNZ_OK) {
      break;
    }
    const EntryName name = EntryNameOf(std::string_view(nameBuffer_.get(), info.size_filename),
                                       std::string_view(centralExtra_.get(), info.size_file_extra),
                                       info.flag, info.version);
    SourceEntry entry;
    entry.shown = ShownEntryName(name.bytes, name.utf8);
    std::optional<EntryPath> path = EntryPathOf(name.bytes, name.utf8);
    entry.isFolder = (info.external_fa & (kMsDosDirectory | kUnixDirectory)) != 0 ||
                     (path && path->endsWithSeparator);
    entry.size = info.uncompressed_size;
    const uLong unixType = (info.external_fa >> 16) & kUnixTypeMask;
    if (unixType != 0 && unixType != kUnixRegular && unixType != kUnixDirectoryType) {
      entry.problem = "链接或特殊文件，不会创建";
    } else if (!path) {
      entry.problem = "名称不安全或无法识别，不会创建";
    } else if (!entry.isFolder && ((info.flag & kFlagEncrypted) != 0 ||
                                   (info.compression_method != kMethodStored &&
                                    info.compression_method != kMethodDeflated))) {
      entry.problem = "已加密或压缩方式不受支持，不会创建";
    }
    if (path) entry.relative = std::move(path->relative);
    positions_.emplace_back(position.pos_in_zip_directory, position.num_of_file);
    shown_.push_back(entry.shown);
    entries.push_back(std::move(entry));
    rc = unzGoToNextFile(zip);
  }
  if (rc == UNZ_END_OF_LIST_OF_FILE) return true;
  entries.clear();
  return Fail(TemplateFillStatus::NotAnArchive, {});
}

// Records the bytes an entry occupies, from its local header to the end of
// its data. Entries that share bytes are how small archives inflate to
// enormous sizes; no archive writer makes them. Touching ranges are merged,
// so an archive laid out in order costs one range in all.
bool ArchiveSource::ClaimRange(std::uint64_t begin, std::uint64_t end) {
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

bool ArchiveSource::Open(std::size_t index, FileTimes& times) {
  unzFile zip = ZipOf(zip_);
  open_ = index;
  const Text& shown = shown_[index];
  unz64_file_pos position{positions_[index].first, positions_[index].second};
  unz_file_info64 info{};
  if (unzGoToFilePos64(zip, &position) != UNZ_OK ||
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, centralExtra_.get(),
                              static_cast<uLong>(kMaxFieldSize + 1), nullptr, 0) != UNZ_OK ||
      unzOpenCurrentFile2(zip, nullptr, nullptr, /*raw=*/1) != UNZ_OK) {
    return Fail(TemplateFillStatus::NotAnArchive, shown);
  }
  // minizip has checked the local header against the central directory;
  // the data is read straight from the archive, without minizip's byte
  // copy loop and the CRC it computes over compressed bytes in raw mode.
  const std::uint64_t dataStart = unzGetCurrentFileZStreamPos64(zip);
  const int localExtraSize = unzGetLocalExtrafield(zip, nullptr, 0);
  int localExtraRead = 0;
  if (localExtraSize > 0) {
    localExtraRead =
        unzGetLocalExtrafield(zip, localExtra_.get(), static_cast<unsigned>(kMaxFieldSize + 1));
  }
  unzCloseCurrentFile(zip);
  if (localExtraSize < 0 || localExtraRead != localExtraSize) {
    return Fail(TemplateFillStatus::NotAnArchive, shown);
  }
  const std::uint64_t headerSize = kLocalHeaderSize + info.size_filename + localExtraSize;
  const std::optional<std::uint64_t> archiveSize = stream_.Size();
  if (!archiveSize || dataStart < headerSize || dataStart > *archiveSize ||
      info.compressed_size > *archiveSize - dataStart ||
      !ClaimRange(dataStart - headerSize, dataStart + info.compressed_size) ||
      (info.compression_method == kMethodStored &&
       info.compressed_size != info.uncompressed_size) ||
      !data_->Open(dataStart, info.compressed_size)) {
    return Fail(TemplateFillStatus::NotAnArchive, shown);
  }
  times =
      EntryFileTimes(std::string_view(localExtra_.get(), static_cast<std::size_t>(localExtraRead)),
                     std::string_view(centralExtra_.get(), info.size_file_extra),
                     static_cast<std::uint32_t>(info.dosDate), dosTimes_);
  crc_ = static_cast<std::uint32_t>(info.crc);
  decoder_.Start(info.compression_method == kMethodStored ? EntryDecoder::Method::Stored
                                                          : EntryDecoder::Method::Deflated,
                 info.uncompressed_size, *data_);
  return true;
}

// The content is whole when it ends at the declared size with the declared
// CRC-32.
TemplateSource::Read ArchiveSource::Next(char* buffer, std::size_t capacity, std::size_t& made) {
  made = 0;
  switch (decoder_.Next(buffer, capacity, made)) {
    case EntryDecoder::Status::Damaged:
      break;
    case EntryDecoder::Status::Ended:
      if (decoder_.crc() == crc_) return Read::Ended;
      break;
    case EntryDecoder::Status::More:
      return Read::More;
  }
  Fail(TemplateFillStatus::NotAnArchive, shown_[open_]);
  return Read::Failed;
}

std::unique_ptr<ArchiveSource> OpenArchiveTemplate(FileHost& host, const Text& archivePath,
                                                   TemplateFillStatus& status) {
  // A pipe would block the first read until someone writes to it.
  if (host.KindOf(archivePath) != FileKind::File) {
    status = host.IsDirectory(archivePath) ? TemplateFillStatus::NotAnArchive
                                           : TemplateFillStatus::TemplateNotAFile;
    return nullptr;
  }
  status = TemplateFillStatus::NotAnArchive;
  std::unique_ptr<ReadableFile> file = host.OpenForReading(archivePath);
  if (!file) return nullptr;
  auto source = std::make_unique<ArchiveSource>(std::move(file), archivePath);
  if (!source->OpenArchive()) return nullptr;
  return source;
}

}  // namespace tarnwick
