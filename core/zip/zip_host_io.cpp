/*
 * Adapts a ReadableFile to minizip's 64-bit file-function table. The static callbacks recover the
 * ZipHostStream from `opaque` and forward to Read, Seek, Tell and HasError; writes return 0 and
 * close does nothing. The stream keeps its own logical position apart from the file's pointer. It
 * serves small reads from two 64 KiB windows, replacing the one used least recently, and seeks the
 * real file only when a read starts somewhere other than where the file pointer already is. Seek
 * only moves the logical position; no I/O happens until the next read.
 */
#include "core/zip/zip_host_io.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {
namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

ZipHostStream& StreamOf(voidpf opaque) { return *static_cast<ZipHostStream*>(opaque); }

// The file name is ignored; the stream itself serves as minizip's handle.
voidpf ZCALLBACK OpenStream(voidpf opaque, const void*, int mode) {
  // The archive is only ever read.
  return (mode & ZLIB_FILEFUNC_MODE_WRITE) != 0 ? nullptr : opaque;
}

uLong ZCALLBACK ReadStream(voidpf opaque, voidpf, void* buffer, uLong size) {
  return static_cast<uLong>(StreamOf(opaque).Read(buffer, size));
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf opaque, voidpf) { return StreamOf(opaque).Tell(); }

long ZCALLBACK SeekStream(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
  // minizip steps back with SEEK_CUR by passing a negative offset converted
  // to this unsigned type: read it back as two's complement.
  return StreamOf(opaque).Seek(static_cast<std::int64_t>(offset), origin) ? 0 : -1;
}

int ZCALLBACK CloseStream(voidpf, voidpf) { return 0; }

int ZCALLBACK StreamError(voidpf opaque, voidpf) { return StreamOf(opaque).HasError() ? 1 : 0; }

}  // namespace

ZipHostStream::ZipHostStream(ReadableFile& file) : file_(file) {
  // Not cleared: only the part a read has filled is ever copied out.
  for (Window& window : windows_) window.bytes.reset(new char[kBufferSize]);
  functions_.zopen64_file = OpenStream;
  functions_.zread_file = ReadStream;
  functions_.zwrite_file = WriteStream;
  functions_.ztell64_file = TellStream;
  functions_.zseek64_file = SeekStream;
  functions_.zclose_file = CloseStream;
  functions_.zerror_file = StreamError;
  functions_.opaque = this;
  // Seeking by 0 from the current position lets Tell report where the owner left the pointer.
  // filePosition_ must match it, or the first read would skip a needed seek. A negative Tell is
  // taken as 0.
  if (file_.Seek(0, ReadableFile::Origin::Current)) {
    const std::int64_t at = file_.Tell();
    filePosition_ = at > 0 ? static_cast<std::uint64_t>(at) : 0;
  }
}

std::size_t ZipHostStream::ReadFromFile(std::uint64_t at, char* buffer, std::size_t size) {
  // Reads that follow on from the last one need no seek.
  if (at != filePosition_) {
    if (!file_.Seek(static_cast<std::int64_t>(at), ReadableFile::Origin::Begin)) {
      error_ = true;
      return 0;
    }
    filePosition_ = at;
  }
  const std::size_t got = file_.Read(buffer, size);
  filePosition_ += got;
  // A short read with no error is the end of the file, not a failure.
  if (got < size && file_.HasError()) error_ = true;
  return got;
}

ZipHostStream::Window& ZipHostStream::Refill() {
  // Replaces the window used least recently. Both start at 0, so the first refill takes window 0;
  // once that window is used, the next refill takes window 1.
  Window& window = windows_[0].lastUse <= windows_[1].lastUse ? windows_[0] : windows_[1];
  window.start = position_;
  // At the end of the file the window may be shorter than 64 KiB, or empty.
  window.length = ReadFromFile(position_, window.bytes.get(), kBufferSize);
  return window;
}

std::size_t ZipHostStream::Read(void* buffer, std::size_t size) {
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    Window* window = windows_[0].Holds(position_)   ? &windows_[0]
                     : windows_[1].Holds(position_) ? &windows_[1]
                                                    : nullptr;
    if (!window) {
      // Large reads (entry data) bypass the windows.
      if (size - done >= kBufferSize) {
        const std::size_t n = ReadFromFile(position_, out + done, size - done);
        done += n;
        position_ += n;
        break;
      }
      window = &Refill();
      // An empty refill means end of file or an error; the read returns what it has so far.
      if (window->length == 0) break;
    }
    window->lastUse = ++uses_;
    // Holds guarantees offset < length, so n is at least 1 and the loop always advances.
    const std::size_t offset = static_cast<std::size_t>(position_ - window->start);
    const std::size_t n = std::min(size - done, window->length - offset);
    std::memcpy(out + done, window->bytes.get() + offset, n);
    done += n;
    position_ += n;
  }
  return done;
}

std::optional<std::uint64_t> ZipHostStream::Size() {
  // The size is asked for once. Seeking to the end moves the file pointer, so filePosition_
  // follows it to keep the skip test in ReadFromFile correct.
  if (size_ < 0) {
    if (!file_.Seek(0, ReadableFile::Origin::End)) return std::nullopt;
    const std::int64_t size = file_.Tell();
    if (size < 0) return std::nullopt;
    size_ = size;
    filePosition_ = static_cast<std::uint64_t>(size);
  }
  return static_cast<std::uint64_t>(size_);
}

bool ZipHostStream::Seek(std::int64_t offset, int origin) {
  std::int64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    base = static_cast<std::int64_t>(position_);
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    const std::optional<std::uint64_t> size = Size();
    if (!size) return false;
    base = static_cast<std::int64_t>(*size);
  } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
    return false;
  }
  // Refuses targets below 0 or past INT64_MAX: at position 4, SEEK_CUR with -10 fails and the
  // position stays. Targets past the end are allowed, and reads there return 0.
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return false;
  position_ = static_cast<std::uint64_t>(base + offset);
  return true;
}

}  // namespace tarnwick
