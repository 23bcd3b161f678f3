/*
 * Gives minizip a write-only target in memory. The callbacks forward to ZipMemoryWriter, which
 * holds the archive in a std::string with a write position. minizip can seek back, so a write may
 * overwrite earlier bytes as well as append. Reads return nothing and no error is ever reported.
 */
#include "core/zip/zip_memory_io.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {
namespace {

// The new position for a seek from `origin`, or false when it falls before
// the start or `origin` is unknown.
bool SeekTarget(std::uint64_t position, std::uint64_t size, std::int64_t offset, int origin,
                std::uint64_t& target) {
  std::int64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    base = static_cast<std::int64_t>(position);
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    base = static_cast<std::int64_t>(size);
  } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
    return false;
  }
  // Example: position 4 with SEEK_CUR and -10 gives -6, which is refused; the caller's target is
  // left untouched.
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return false;
  target = static_cast<std::uint64_t>(base + offset);
  return true;
}

ZipMemoryWriter& WriterOf(voidpf opaque) { return *static_cast<ZipMemoryWriter*>(opaque); }

voidpf ZCALLBACK OpenForWriting(voidpf opaque, const void*, int mode) {
  // Unlike ZipHostStream, only a write-mode open succeeds.
  return (mode & ZLIB_FILEFUNC_MODE_WRITE) != 0 ? opaque : nullptr;
}

uLong ZCALLBACK ReadNothing(voidpf, voidpf, void*, uLong) { return 0; }

uLong ZCALLBACK WriteMemory(voidpf opaque, voidpf, const void* buffer, uLong size) {
  return static_cast<uLong>(WriterOf(opaque).Write(buffer, size));
}

ZPOS64_T ZCALLBACK TellMemory(voidpf opaque, voidpf) { return WriterOf(opaque).Tell(); }

long ZCALLBACK SeekMemory(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
  // minizip steps back with SEEK_CUR by passing a negative offset converted
  // to this unsigned type: read it back as two's complement.
  return WriterOf(opaque).Seek(static_cast<std::int64_t>(offset), origin) ? 0 : -1;
}

int ZCALLBACK CloseMemory(voidpf, voidpf) { return 0; }

int ZCALLBACK NoError(voidpf, voidpf) { return 0; }

}  // namespace

ZipMemoryWriter::ZipMemoryWriter() {
  functions_.zopen64_file = OpenForWriting;
  functions_.zread_file = ReadNothing;
  functions_.zwrite_file = WriteMemory;
  functions_.ztell64_file = TellMemory;
  functions_.zseek64_file = SeekMemory;
  functions_.zclose_file = CloseMemory;
  functions_.zerror_file = NoError;
  functions_.opaque = this;
}

std::size_t ZipMemoryWriter::Write(const void* buffer, std::size_t size) {
  // A seek may have left the position past the end; resize fills the gap with zero bytes.
  if (position_ > bytes_.size()) bytes_.resize(static_cast<std::size_t>(position_));
  const std::size_t at = static_cast<std::size_t>(position_);
  // Grows only when the write runs past the end. With 10 bytes held, an 8-byte write at position 4
  // leaves 12 bytes.
  if (at + size > bytes_.size()) bytes_.resize(at + size);
  std::memcpy(bytes_.data() + at, buffer, size);
  position_ += size;
  // The whole size is always reported as written.
  return size;
}

bool ZipMemoryWriter::Seek(std::int64_t offset, int origin) {
  // position_ changes only on success, because SeekTarget assigns its target just before returning
  // true. SEEK_END counts from the current string length.
  return SeekTarget(position_, bytes_.size(), offset, origin, position_);
}

}  // namespace tarnwick
