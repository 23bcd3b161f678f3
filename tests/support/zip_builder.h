// A small ZIP writer for tests: any name, flags, attributes and extra
// fields, stored or deflated data, and headers that lie about the data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_services.h"

namespace tarnwick::testing {

struct ZipEntry {
  std::string name;          // the stored bytes
  std::string data;          // the content the entry stands for
  std::uint16_t method = 8;  // 8: deflated with zlib; anything else: `data` stored as given
  std::uint16_t flags = 0;
  std::uint16_t versionMadeBy = 20;  // high byte: 0 MS-DOS, 3 Unix
  std::uint32_t externalAttributes = 0;
  std::uint32_t dosDateTime = 0x54D30CD8;  // date in the high 16 bits
  std::string localExtra;
  std::string centralExtra;

  // Lies, written into both headers instead of the true values.
  std::optional<std::uint32_t> crc;
  std::optional<std::uint32_t> compressedSize;
  std::optional<std::uint32_t> uncompressedSize;
  // A lie in the local header only.
  std::optional<std::uint32_t> localUncompressedSize;
  // The bytes stored as the entry's data instead of `data` (compressed).
  std::optional<std::string> storedBytes;
  // The central record points at the local header of an earlier entry
  // (by index), with that entry's CRC and sizes; the entry gets no local
  // header of its own.
  std::optional<std::size_t> sharesLocalHeaderOf;
};

// An archive in its three parts, for tests that cut or change them.
struct ZipParts {
  Bytes localPart;
  std::vector<Bytes> centralHeaders;
  // End record for the central headers as given.
  Bytes EndRecord(std::uint16_t entryCount, std::uint32_t centralSize) const;
  Bytes Join() const;
};

class ZipBuilder {
 public:
  ZipBuilder& Add(ZipEntry entry);
  // A deflated file with MS-DOS attributes.
  ZipBuilder& File(std::string name, std::string data, std::uint32_t attributes = 0x20);
  // A directory entry: name ending with "/", attribute 0x10, no data.
  ZipBuilder& Directory(std::string name);

  ZipParts Parts() const;
  Bytes Build() const { return Parts().Join(); }

 private:
  std::vector<ZipEntry> entries_;
};

// Raw deflate (no zlib header), as ZIP stores it.
std::string Deflate(const std::string& data);
std::uint32_t Crc32Of(const std::string& data);

// Extra field "UT": the flags byte, then the Unix times given, in order.
std::string ExtendedTimestampField(std::optional<std::int32_t> modified,
                                   std::optional<std::int32_t> accessed = std::nullopt,
                                   std::optional<std::int32_t> created = std::nullopt);

}  // namespace tarnwick::testing
