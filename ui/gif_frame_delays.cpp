#include "ui/gif_frame_delays.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tarnwick {
namespace {

constexpr unsigned char kExtensionIntroducer = 0x21;
constexpr unsigned char kImageSeparator = 0x2C;
constexpr unsigned char kGraphicControlLabel = 0xF9;
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kImageDescriptorSize = 9;  // after the separator byte
constexpr unsigned char kColourTableFlag = 0x80;

// Reads the file front to back; every read is checked against the end.
class GifReader {
 public:
  explicit GifReader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return position_ >= bytes_.size(); }
  std::optional<unsigned char> Byte() {
    if (AtEnd()) return std::nullopt;
    return static_cast<unsigned char>(bytes_[position_++]);
  }
  std::optional<int> Byte(std::size_t offset) const {
    if (position_ + offset >= bytes_.size()) return std::nullopt;
    return static_cast<unsigned char>(bytes_[position_ + offset]);
  }
  bool Skip(std::size_t count) {
    if (bytes_.size() - position_ < count) return false;
    position_ += count;
    return true;
  }
  // A colour table of 2^(n+1) entries of three bytes, present when flagged.
  bool SkipColourTable(unsigned char packedFields) {
    if ((packedFields & kColourTableFlag) == 0) return true;
    return Skip(std::size_t{3} * (std::size_t{2} << (packedFields & 0x07)));
  }
  // Data sub-blocks: each a length byte and that many bytes, up to a zero length.
  bool SkipSubBlocks() {
    for (;;) {
      const std::optional<unsigned char> length = Byte();
      if (!length) return false;
      if (*length == 0) return true;
      if (!Skip(*length)) return false;
    }
  }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

bool HasGifSignature(std::string_view bytes) {
  return bytes.substr(0, kHeaderSize) == "GIF87a" || bytes.substr(0, kHeaderSize) == "GIF89a";
}

}  // namespace

std::vector<int> GifFrameDelays(std::string_view bytes) {
  std::vector<int> delays;
  if (!HasGifSignature(bytes)) return delays;
  GifReader reader(bytes);
  reader.Skip(kHeaderSize);
  const std::optional<int> screenFields = reader.Byte(4);
  if (!screenFields || !reader.Skip(kScreenDescriptorSize) ||
      !reader.SkipColourTable(static_cast<unsigned char>(*screenFields))) {
    return delays;
  }
  // A graphic control extension applies to the next image only.
  int pendingDelay = 0;
  while (const std::optional<unsigned char> introducer = reader.Byte()) {
    if (*introducer == kImageSeparator) {
      const std::optional<int> imageFields = reader.Byte(kImageDescriptorSize - 1);
      if (!imageFields || !reader.Skip(kImageDescriptorSize)) break;
      delays.push_back(pendingDelay);
      pendingDelay = 0;
      // The colour table, the LZW code size byte, then the image data.
      if (!reader.SkipColourTable(static_cast<unsigned char>(*imageFields)) || !reader.Skip(1) ||
          !reader.SkipSubBlocks()) {
        break;
      }
    } else if (*introducer == kExtensionIntroducer) {
      const std::optional<unsigned char> label = reader.Byte();
      if (!label) break;
      // Block size 4: packed fields, delay (little-endian), transparent colour.
      if (*label == kGraphicControlLabel && reader.Byte(0) == 4) {
        const std::optional<int> low = reader.Byte(2);
        const std::optional<int> high = reader.Byte(3);
        if (low && high) pendingDelay = *low | (*high << 8);
      }
      if (!reader.SkipSubBlocks()) break;
    } else {
      break;  // the trailer, or bytes that belong to no block
    }
  }
  return delays;
}

int FrameDisplayMilliseconds(int delayHundredths) {
  constexpr int kShortestDelay = 2;
  constexpr int kDefaultMilliseconds = 100;
  return delayHundredths < kShortestDelay ? kDefaultMilliseconds : delayHundredths * 10;
}

}  // namespace tarnwick
