// Turns the data of one archive entry into its content: stored data is
// copied, deflated data inflated, and the content is counted against the
// size the central directory declares and its CRC-32 computed on the way.
// Deflated data goes through Intel's ISA-L inflater where the build has it,
// several times faster than zlib's; zlib inflates what ISA-L refuses, and
// everything in builds without ISA-L.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tarnwick {

// An entry's data as the archive stores it: exactly its compressed bytes,
// nothing after them.
class EntryData {
 public:
  virtual ~EntryData() = default;
  // Up to `size` bytes; 0 at the end of the data or when reading fails.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Back to the first byte, so that a second inflater can start over.
  virtual bool Rewind() = 0;
};

// The CRC-32 of ZIP (and gzip) over `size` more bytes; 0 starts it.
std::uint32_t Crc32(std::uint32_t crc, const char* data, std::size_t size);

class EntryDecoder {
 public:
  enum class Method { Stored, Deflated };
  enum class Inflater {
    Fast,  // ISA-L, with zlib for what it refuses; zlib alone without ISA-L
    Zlib,  // zlib alone
  };
  enum class Status {
    More,     // more content follows
    Ended,    // the content is whole and of the declared size
    Damaged,  // broken data, data that ends early, or content beyond the declared size
  };

  explicit EntryDecoder(Inflater inflater = Inflater::Fast);
  ~EntryDecoder();
  EntryDecoder(const EntryDecoder&) = delete;
  EntryDecoder& operator=(const EntryDecoder&) = delete;

  // Whether this build inflates with ISA-L.
  static bool HasFastInflater();

  // Starts on an entry; `data` must outlive its decoding.
  void Start(Method method, std::uint64_t declaredSize, EntryData& data);
  // The next piece of content into `out`, which holds `capacity` bytes
  // (at least one); `made` is how many it got, none when Damaged. A piece
  // ends when `out` is full or the content ends. Once Ended or Damaged, the
  // entry is done.
  Status Next(char* out, std::size_t capacity, std::size_t& made);

  // The CRC-32 of the content so far.
  std::uint32_t crc() const { return crc_; }
  // Whether zlib took over from ISA-L on this entry.
  bool fellBack() const { return fellBack_; }

 private:
  class ZlibInflater;
  class IsalInflater;
  // How one call of an inflater went.
  enum class Step { Going, Ended, Failed };

  Status NextStored(char* out, std::size_t capacity, std::size_t& made);
  Status NextInflated(char* out, std::size_t capacity, std::size_t& made);
  template <typename Inflating>
  Status Pump(Inflating& inflating, char* out, std::size_t room, std::size_t& made, Step& step);
  bool FallBack(std::uint64_t delivered, std::uint32_t deliveredCrc);

  const Inflater inflater_;
  Method method_ = Method::Stored;
  EntryData* data_ = nullptr;
  std::uint64_t declared_ = 0;
  std::uint64_t produced_ = 0;
  std::uint32_t crc_ = 0;
  bool fellBack_ = false;
  bool inputEnded_ = false;
  bool done_ = false;
  std::unique_ptr<char[]> input_;
  std::unique_ptr<IsalInflater> isal_;  // made once, when first needed
  std::unique_ptr<ZlibInflater> zlib_;
};

}  // namespace tarnwick
