// minizip's file functions over bytes in memory: an archive read from a
// buffer, or written into a string. Used for the packages of office files,
// which are filled whole in memory.
#pragma once

#include <minizip/ioapi.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

// A seekable view of bytes, for unzOpen2_64. The bytes must outlive it.
class ZipMemoryReader {
 public:
  explicit ZipMemoryReader(std::string_view bytes);
  ZipMemoryReader(const ZipMemoryReader&) = delete;
  ZipMemoryReader& operator=(const ZipMemoryReader&) = delete;

  zlib_filefunc64_def* FileFunctions() { return &functions_; }

  std::size_t Read(void* buffer, std::size_t size);
  bool Seek(std::int64_t offset, int origin);  // ZLIB_FILEFUNC_SEEK_*
  std::uint64_t Tell() const { return position_; }

 private:
  std::string_view bytes_;
  std::uint64_t position_ = 0;
  zlib_filefunc64_def functions_{};
};

// A growing string that minizip writes an archive into (zipOpen2_64).
class ZipMemoryWriter {
 public:
  ZipMemoryWriter();
  ZipMemoryWriter(const ZipMemoryWriter&) = delete;
  ZipMemoryWriter& operator=(const ZipMemoryWriter&) = delete;

  zlib_filefunc64_def* FileFunctions() { return &functions_; }

  std::size_t Write(const void* buffer, std::size_t size);
  bool Seek(std::int64_t offset, int origin);
  std::uint64_t Tell() const { return position_; }
  // What has been written so far.
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
  std::uint64_t position_ = 0;
  zlib_filefunc64_def functions_{};
};

}  // namespace tarnwick
