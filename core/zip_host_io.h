// Lets minizip read an archive through the host services: a buffered,
// seekable view of a ReadableFile behind a zlib_filefunc64_def. minizip reads
// headers a byte or two at a time; the buffer turns that into few reads of
// the file.
#pragma once

#include <minizip/ioapi.h>

#include <cstdint>
#include <vector>

#include "host/host_services.h"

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
  bool HasError() const { return error_; }

 private:
  bool Fill();
  std::size_t ReadFromFile(std::uint64_t at, char* buffer, std::size_t size);

  ReadableFile& file_;
  zlib_filefunc64_def functions_{};
  std::vector<char> buffer_;
  std::uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
  std::size_t bufferLength_ = 0;
  std::uint64_t position_ = 0;      // where the next read starts
  std::uint64_t filePosition_ = 0;  // where the file's own pointer is
  std::int64_t size_ = -1;          // file size once asked for
  bool error_ = false;
};

}  // namespace tarnwick
