/*
 * Gives minizip a seekable stream over memory by filling each class's function table with
 * callbacks that cast `opaque` back to the ZipMemoryReader or ZipMemoryWriter. Each open callback
 * returns that same pointer as the file handle, so later callbacks ignore the handle and work on
 * `opaque`. The reader copies out of its view, and the writer grows its string as minizip writes.
 * Both share SeekTarget, so positions follow the same rules in each.
 */
#include "core/zip_memory_io.h"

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
  // Rejects a sum that would overflow and any target before zero, but allows one past the end.
  // Example: position 10 with SEEK_CUR: offset -4 gives 6, while offset -11 gives -1 and fails.
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return false;
  target = static_cast<std::uint64_t>(base + offset);
  return true;
}

template <typename Stream>
Stream& StreamOf(voidpf opaque) {
  return *static_cast<Stream*>(opaque);
}

voidpf ZCALLBACK OpenForReading(voidpf opaque, const void*, int mode) {
  // Asking for write mode gets null, so minizip cannot open the reader for writing.
  return (mode & ZLIB_FILEFUNC_MODE_WRITE) != 0 ? nullptr : opaque;
}

voidpf ZCALLBACK OpenForWriting(voidpf opaque, const void*, int mode) {
  return (mode & ZLIB_FILEFUNC_MODE_WRITE) != 0 ? opaque : nullptr;
}

uLong ZCALLBACK ReadMemory(voidpf opaque, voidpf, void* buffer, uLong size) {
  return static_cast<uLong>(StreamOf<ZipMemoryReader>(opaque).Read(buffer, size));
}

uLong ZCALLBACK ReadNothing(voidpf, voidpf, void*, uLong) { return 0; }

uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong) { return 0; }

uLong ZCALLBACK WriteMemory(voidpf opaque, voidpf, const void* buffer, uLong size) {
  return static_cast<uLong>(StreamOf<ZipMemoryWriter>(opaque).Write(buffer, size));
}

template <typename Stream>
ZPOS64_T ZCALLBACK TellMemory(voidpf opaque, voidpf) {
  return StreamOf<Stream>(opaque).Tell();
}

template <typename Stream>
long ZCALLBACK SeekMemory(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
  // minizip steps back with SEEK_CUR by passing a negative offset converted
  // to this unsigned type: read it back as two's complement.
  return StreamOf<Stream>(opaque).Seek(static_cast<std::int64_t>(offset), origin) ? 0 : -1;
}

int ZCALLBACK CloseMemory(voidpf, voidpf) { return 0; }

int ZCALLBACK NoError(voidpf, voidpf) { return 0; }

}  // namespace

ZipMemoryReader::ZipMemoryReader(std::string_view bytes) : bytes_(bytes) {
  functions_.zopen64_file = OpenForReading;
  functions_.zread_file = ReadMemory;
  functions_.zwrite_file = WriteNothing;
  functions_.ztell64_file = TellMemory<ZipMemoryReader>;
  functions_.zseek64_file = SeekMemory<ZipMemoryReader>;
  functions_.zclose_file = CloseMemory;
  functions_.zerror_file = NoError;
  functions_.opaque = this;
}

std::size_t ZipMemoryReader::Read(void* buffer, std::size_t size) {
  // After a seek past the end, this reads nothing instead of failing.
  if (position_ >= bytes_.size()) return 0;
  // Clamps the read to what is left. Example: 10 bytes at position 8, asked for 5, copies 2.
  const std::size_t n = std::min<std::uint64_t>(size, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

bool ZipMemoryReader::Seek(std::int64_t offset, int origin) {
  // `position_` is both the base and the output. SeekTarget reads it first and writes it only on
  // success, so a failed seek leaves the position unchanged.
  return SeekTarget(position_, bytes_.size(), offset, origin, position_);
}

ZipMemoryWriter::ZipMemoryWriter() {
  functions_.zopen64_file = OpenForWriting;
  functions_.zread_file = ReadNothing;
  functions_.zwrite_file = WriteMemory;
  functions_.ztell64_file = TellMemory<ZipMemoryWriter>;
  functions_.zseek64_file = SeekMemory<ZipMemoryWriter>;
  functions_.zclose_file = CloseMemory;
  functions_.zerror_file = NoError;
  functions_.opaque = this;
}

std::size_t ZipMemoryWriter::Write(const void* buffer, std::size_t size) {
  // A seek past the end leaves a gap, and std::string::resize fills it with zero bytes. Example:
  // size 4, position 6, writing 3 bytes gives size 6, then 9.
  if (position_ > bytes_.size()) bytes_.resize(static_cast<std::size_t>(position_));
  const std::size_t at = static_cast<std::size_t>(position_);
  // Writing inside the existing bytes overwrites them in place. The string grows only by the part
  // that runs past the end.
  if (at + size > bytes_.size()) bytes_.resize(at + size);
  std::memcpy(bytes_.data() + at, buffer, size);
  position_ += size;
  return size;
}

bool ZipMemoryWriter::Seek(std::int64_t offset, int origin) {
  // SEEK_END counts from the bytes actually stored, not from any gap left by an earlier seek.
  return SeekTarget(position_, bytes_.size(), offset, origin, position_);
}

}  // namespace tarnwick
