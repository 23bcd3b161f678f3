// minizip's file functions over a string that an archive is written into,
// for the packages of office files, which are filled whole in memory (they
// are read through ZipHostStream over a MemoryFile).
#pragma once

#include <minizip/ioapi.h>

#include <cstdint>
#include <string>

namespace tarnwick {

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
