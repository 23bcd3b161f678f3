// Lets minizip read an archive through the host services: a buffered,
// seekable view of a ReadableFile behind a zlib_filefunc64_def. minizip reads
// headers a byte or two at a time; the buffers turn that into few reads of
// the file. Entry data can be read through the same stream.
#pragma once

#include <minizip/ioapi.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "host/file_host.h"

namespace tarnwick {

class ZipHostStream {
 public:
  explicit ZipHostStream(ReadableFile& file);
  ZipHostStream(const ZipHostStream&) = delete;
  ZipHostStream& operator=(const ZipHostStream&) = delete;

  // The functions to hand to unzOpen2_64; they read this stream, and closing
  // leaves the file to its owner.
  zlib_filefunc64_def* FileFunctions() { return &functions_; }

  std::size_t Read(void* buffer, std::size_t size);
  bool Seek(std::int64_t offset, int origin);  // ZLIB_FILEFUNC_SEEK_*
  std::uint64_t Tell() const { return position_; }
  // The file's size; nothing when it cannot be found.
  std::optional<std::uint64_t> Size();
  bool HasError() const { return error_; }

 private:
  // A window of the file. There are two: minizip walks the central
  // directory at the end of the archive and, between its records, reads
  // each entry's local header near the start; one window would be refilled
  // twice for every entry.
  struct Window {
    std::unique_ptr<char[]> bytes;  // filled as far as `length`
    std::uint64_t start = 0;        // file offset of bytes[0]
    std::size_t length = 0;
    std::uint64_t lastUse = 0;
    bool Holds(std::uint64_t position) const {
      return position >= start && position - start < length;
    }
  };

  Window& Refill();
  std::size_t ReadFromFile(std::uint64_t at, char* buffer, std::size_t size);

  ReadableFile& file_;
  zlib_filefunc64_def functions_{};
  Window windows_[2];
  std::uint64_t uses_ = 0;
  std::uint64_t position_ = 0;      // where the next read starts
  std::uint64_t filePosition_ = 0;  // where the file's own pointer is
  std::int64_t size_ = -1;          // file size once asked for
  bool error_ = false;
};

}  // namespace tarnwick
