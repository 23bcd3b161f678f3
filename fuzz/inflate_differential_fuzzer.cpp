// Decodes every stored or deflated entry of a fuzzed ZIP archive twice:
// with the fast inflater (ISA-L, zlib for what it refuses) and with zlib
// alone. Both must agree on the content, its CRC-32 and whether the entry
// is damaged. The one difference allowed is ISA-L's known leniency: it
// decodes streams whose Huffman codes are incomplete, which zlib refuses
// when it reads the code; zlib's content up to there must then be the
// start of ISA-L's.

#include <minizip/unzip.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/zip/entry_decoder.h"
#include "fuzz/fuzz_sandbox.h"

namespace {

using tarnwick::EntryData;
using tarnwick::EntryDecoder;
using tarnwick::fuzz::Require;

// Entries that declare more are left out: they only slow the fuzzer down.
constexpr std::uint64_t kMaxDeclared = std::uint64_t{16} << 20;

class MemoryData : public EntryData {
 public:
  explicit MemoryData(const std::string& bytes) : bytes_(bytes) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t got = std::min(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, got);
    position_ += got;
    return got;
  }
  bool Rewind() override {
    position_ = 0;
    return true;
  }

 private:
  const std::string& bytes_;
  std::size_t position_ = 0;
};

struct Decoded {
  EntryDecoder::Status status = EntryDecoder::Status::More;
  std::string content;
  std::uint32_t crc = 0;
};

Decoded Decode(EntryDecoder& decoder, EntryDecoder::Method method, std::uint64_t declared,
               const std::string& data, std::size_t capacity) {
  MemoryData source(data);
  Decoded decoded;
  decoder.Start(method, declared, source);
  std::vector<char> out(capacity);
  while (decoded.status == EntryDecoder::Status::More) {
    std::size_t made = 0;
    decoded.status = decoder.Next(out.data(), out.size(), made);
    Require(made <= capacity);
    Require(decoded.status != EntryDecoder::Status::More || made > 0);
    decoded.content.append(out.data(), made);
    Require(decoded.content.size() <= declared);
  }
  decoded.crc = decoder.crc();
  return decoded;
}

// What zlib says about the stream when it inflates it in one go.
std::string ZlibMessage(const std::string& data) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return "";
  std::string message;
  std::vector<unsigned char> out(65536);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    rc = inflate(&stream, Z_NO_FLUSH);
    if (rc == Z_BUF_ERROR && stream.avail_out == out.size()) break;
    if (rc == Z_BUF_ERROR) rc = Z_OK;
  }
  if (rc == Z_DATA_ERROR && stream.msg != nullptr) message = stream.msg;
  inflateEnd(&stream);
  return message;
}

bool IncompleteCodeMessage(const std::string& message) {
  return message == "invalid code lengths set" || message == "invalid literal/lengths set" ||
         message == "invalid distances set";
}

bool StartsWith(const std::string& whole, const std::string& start) {
  return whole.size() >= start.size() && whole.compare(0, start.size(), start) == 0;
}

void Compare(const unz_file_info64& info, const std::string& data) {
  const auto method =
      info.compression_method == 0 ? EntryDecoder::Method::Stored : EntryDecoder::Method::Deflated;
  EntryDecoder fast(EntryDecoder::Inflater::Fast);
  EntryDecoder zlib(EntryDecoder::Inflater::Zlib);
  // Different buffer sizes, so that pieces end in different places.
  const Decoded a = Decode(fast, method, info.uncompressed_size, data, 4093);
  const Decoded b = Decode(zlib, method, info.uncompressed_size, data, 65536);
  const auto whole = [&](const Decoded& d) {
    return d.status == EntryDecoder::Status::Ended && d.crc == static_cast<std::uint32_t>(info.crc);
  };
  if (a.status == b.status) {
    if (a.status == EntryDecoder::Status::Ended) {
      Require(a.content == b.content);
      Require(a.crc == b.crc);
      Require(whole(a) == whole(b));
    } else {
      // Both stop at the damage, each after the content it made before.
      Require(StartsWith(a.content, b.content) || StartsWith(b.content, a.content));
    }
    return;
  }
  Require(method == EntryDecoder::Method::Deflated && a.status == EntryDecoder::Status::Ended);
  Require(IncompleteCodeMessage(ZlibMessage(data)));
  Require(StartsWith(a.content, b.content));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path archive = tarnwick::fuzz::Sandbox("tarnwick-inflate-fuzz") / "a.zip";
  {
    std::ofstream file(archive, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    Require(static_cast<bool>(file));
  }
  unzFile zip = unzOpen64(archive.string().c_str());
  if (zip == nullptr) return 0;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    if ((info.flag & 1) != 0 || (info.compression_method != 0 && info.compression_method != 8) ||
        info.uncompressed_size > kMaxDeclared ||
        (info.compression_method == 0 && info.compressed_size != info.uncompressed_size)) {
      continue;
    }
    if (unzOpenCurrentFile2(zip, nullptr, nullptr, 1) != UNZ_OK) continue;
    const std::uint64_t start = unzGetCurrentFileZStreamPos64(zip);
    unzCloseCurrentFile(zip);
    if (start > size) continue;
    const std::uint64_t available = std::min<std::uint64_t>(info.compressed_size, size - start);
    const std::string data(reinterpret_cast<const char*>(bytes) + start,
                           static_cast<std::size_t>(available));
    Compare(info, data);
  }
  unzClose(zip);
  return 0;
}
