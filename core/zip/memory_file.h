// A file whose bytes are in memory, for the readers that take a
// ReadableFile: the built-in template, and the packages of office documents
// that are filled whole in memory. The bytes must outlive it.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/file_host.h"

namespace tarnwick {

class MemoryFile final : public ReadableFile {
 public:
  explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(void* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, bytes_.size() - position_);
    bytes_.copy(static_cast<char*>(buffer), count, position_);
    position_ += count;
    return count;
  }
  bool Seek(std::int64_t offset, Origin origin) override {
    const std::int64_t base = origin == Origin::Begin ? 0
                              : origin == Origin::Current
                                  ? static_cast<std::int64_t>(position_)
                                  : static_cast<std::int64_t>(bytes_.size());
    if (offset < -base || base + offset > static_cast<std::int64_t>(bytes_.size())) return false;
    position_ = static_cast<std::size_t>(base + offset);
    return true;
  }
  std::int64_t Tell() override { return static_cast<std::int64_t>(position_); }
  bool HasError() override { return false; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace tarnwick
