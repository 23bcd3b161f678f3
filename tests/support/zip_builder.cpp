/*
 * Builds ZIP archives byte by byte for tests. Little-endian writers put each header field, while
 * Deflate and Crc32Of compute the true data values. Parts lays the entries out as local headers
 * with their data, collects one central header per entry, and Join appends an end record. Optional
 * entry values replace the true CRC and sizes in the headers. An entry can also reuse an earlier
 * entry's local header, so that two central records point at the same bytes. Name and extra fields
 * longer than 65535 bytes throw instead of wrapping.
 */
#include "tests/support/zip_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace tarnwick::testing {
namespace {

// Writes the low 16 bits least significant byte first, as ZIP stores its fields; 0x1234 appends
// 0x34 then 0x12.
void Put16(Bytes& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, so 0x11223344 becomes the bytes 44 33 22 11.
void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::uint16_t Length16(const std::string& field) {
  if (field.size() > 0xFFFF) throw std::length_error("ZIP field longer than 65535 bytes");
  return static_cast<std::uint16_t>(field.size());
}

}  // namespace

std::string Deflate(const std::string& data) {
  z_stream stream{};
  // Negative window bits give raw deflate with no zlib header or trailer, which is the form ZIP
  // uses for method 8.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // deflateBound leaves room for the whole output, so one deflate call with Z_FINISH is expected
  // to finish; any other result throws after the stream is freed.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

std::uint32_t Crc32Of(const std::string& data) {
  // A start value of 0 gives the plain CRC-32 of the whole string in one call.
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string ExtendedTimestampField(std::optional<std::int32_t> modified,
                                   std::optional<std::int32_t> accessed,
                                   std::optional<std::int32_t> created) {
  // Byte 0 is reserved for the flags, which are only known once the loop has seen which times are
  // present.
  std::string body(1, '\0');
  unsigned flags = 0;
  const std::optional<std::int32_t> times[] = {modified, accessed, created};
  // Bit 0 is modified, bit 1 accessed and bit 2 created; only the present times are written, in
  // that order. Modified and created alone give flags 5 and eight bytes of times.
  for (unsigned bit = 0; bit < 3; ++bit) {
    if (!times[bit]) continue;
    flags |= 1u << bit;
    Put32(body, static_cast<std::uint32_t>(*times[bit]));
  }
  body[0] = static_cast<char>(flags);
  std::string field;
  // Header id 0x5455 and then the body length; with all three times the length is 13.
  Put16(field, 0x5455);
  Put16(field, Length16(body));
  return field + body;
}

// Disk numbers are zero, and the central directory is placed right after all local data, so a test
// that lengthens or cuts localPart moves this offset with it.
Bytes ZipParts::EndRecord(std::uint16_t entryCount, std::uint32_t centralSize) const {
  Bytes end;
  Put32(end, 0x06054B50);
  Put16(end, 0);
  Put16(end, 0);
  Put16(end, entryCount);
  Put16(end, entryCount);
  Put32(end, centralSize);
  Put32(end, static_cast<std::uint32_t>(localPart.size()));
  Put16(end, 0);
  return end;
}

Bytes ZipParts::Join() const {
  Bytes central;
  // Headers are joined in entry order, and the count and size come from what is here, so dropping
  // or changing a header keeps the end record in step.
  for (const Bytes& header : centralHeaders) central += header;
  return localPart + central +
         EndRecord(static_cast<std::uint16_t>(centralHeaders.size()),
                   static_cast<std::uint32_t>(central.size()));
}

ZipBuilder& ZipBuilder::Add(ZipEntry entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

ZipBuilder& ZipBuilder::File(std::string name, std::string data, std::uint32_t attributes) {
  ZipEntry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  entry.externalAttributes = attributes;
  return Add(std::move(entry));
}

ZipBuilder& ZipBuilder::Directory(std::string name) {
  ZipEntry entry;
  entry.name = std::move(name);
  entry.method = 0;
  entry.externalAttributes = 0x10;
  return Add(std::move(entry));
}

ZipParts ZipBuilder::Parts() const {
  ZipParts parts;
  struct Written {
    std::uint32_t offset, crc, compressed, uncompressed;
  };
  std::vector<Written> written;
  for (const ZipEntry& entry : entries_) {
    Written w{};
    // Only earlier entries are in `written` by now, so at() throws when the index does not name
    // one.
    if (entry.sharesLocalHeaderOf) {
      // The values of the header pointed at, so that the two agree.
      w = written.at(*entry.sharesLocalHeaderOf);
    } else {
      // storedBytes takes precedence over the method; otherwise method 8 deflates and any other
      // method stores `data` unchanged.
      const std::string stored = entry.storedBytes   ? *entry.storedBytes
                                 : entry.method == 8 ? Deflate(entry.data)
                                                     : entry.data;
      w.offset = static_cast<std::uint32_t>(parts.localPart.size());
      // The CRC and uncompressed size default to the values of `data`, not of the stored bytes, so
      // giving storedBytes alone leaves the headers describing `data`.
      w.crc = entry.crc.value_or(Crc32Of(entry.data));
      w.compressed = entry.compressedSize.value_or(static_cast<std::uint32_t>(stored.size()));
      w.uncompressed =
          entry.uncompressedSize.value_or(static_cast<std::uint32_t>(entry.data.size()));
      Bytes& local = parts.localPart;
      Put32(local, 0x04034B50);
      Put16(local, 20);
      Put16(local, entry.flags);
      Put16(local, entry.method);
      Put32(local, entry.dosDateTime);
      Put32(local, w.crc);
      Put32(local, w.compressed);
      // This is the only field in which the local header can differ from the central one.
      Put32(local, entry.localUncompressedSize.value_or(w.uncompressed));
      Put16(local, Length16(entry.name));
      Put16(local, Length16(entry.localExtra));
      local += entry.name + entry.localExtra + stored;
    }
    // Pushed for every entry, shared or not, so an index into `written` is also an index into
    // entries_.
    written.push_back(w);
    Bytes central;
    Put32(central, 0x02014B50);
    Put16(central, entry.versionMadeBy);
    Put16(central, 20);
    Put16(central, entry.flags);
    Put16(central, entry.method);
    Put32(central, entry.dosDateTime);
    Put32(central, w.crc);
    Put32(central, w.compressed);
    Put32(central, w.uncompressed);
    Put16(central, Length16(entry.name));
    Put16(central, Length16(entry.centralExtra));
    Put16(central, 0);  // comment length
    Put16(central, 0);  // disk number
    Put16(central, 0);  // internal attributes
    Put32(central, entry.externalAttributes);
    // A sharing entry repeats the earlier entry's offset, so both records lead to the same local
    // header.
    Put32(central, w.offset);
    central += entry.name + entry.centralExtra;
    parts.centralHeaders.push_back(std::move(central));
  }
  return parts;
}

}  // namespace tarnwick::testing
