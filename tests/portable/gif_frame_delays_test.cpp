/*
 * Checks GifFrameDelays, which lists the delay of each image in a GIF file, and
 * FrameDisplayMilliseconds, which turns one delay in hundredths of a second into a display time.
 * GifBuilder appends blocks to one byte string in call order, so a chain of Delay, Image, Comment
 * and Looping calls spells out a file, and Finish or Unfinished ends it with or without the
 * trailer byte. The cases feed whole, foreign, cut and damaged files to the reader, each with the
 * delays expected in image order.
 */
#include "ui/gif_frame_delays.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

// Writes GIF files block by block. Colour tables are filled with the bytes
// that start blocks, so that a reader which fails to skip them goes astray.
class GifBuilder {
 public:
  // After the 6-byte version comes the 7-byte screen descriptor: a 1×1 size, the packed byte, then
  // two zero bytes. With the flag set, the packed byte asks for 4 entries of 3 bytes, so 6 + 7 +
  // 12 = 25 bytes come before the first block, as kImagesStart repeats.
  explicit GifBuilder(bool globalColourTable = true) {
    bytes_ = "GIF89a";
    bytes_ += Word(1) + Word(1);
    bytes_ += globalColourTable ? "\x81" : std::string(1, '\x00');  // 4 entries when present
    bytes_ += std::string("\x00\x00", 2);
    if (globalColourTable) bytes_ += ColourTable(4);
  }
  // A graphic control extension with four data bytes: the packed byte, the delay as a
  // little-endian word, a transparent index of 0, then the zero terminator.
  GifBuilder& Delay(int hundredths) {
    bytes_ += "\x21\xF9\x04";
    bytes_ += '\x04';  // disposal, no transparency
    bytes_ += Word(hundredths) + std::string("\x00\x00", 2);
    return *this;
  }
  // A 1×1 descriptor at the origin; the local table of 8 entries of 3 bytes comes between the
  // descriptor and the image data, where the reader has to skip it.
  GifBuilder& Image(bool localColourTable = false) {
    bytes_ += '\x2C';
    bytes_ += Word(0) + Word(0) + Word(1) + Word(1);
    bytes_ += localColourTable ? '\x82' : '\x00';  // 8 entries when present
    if (localColourTable) bytes_ += ColourTable(8);
    bytes_ += "\x02\x02\x44\x01";  // LZW code size, one sub-block: clear, index 0, end
    bytes_ += '\x00';
    return *this;
  }
  // The text goes into one sub-block whose length is a single byte, so it can hold at most 255
  // bytes.
  GifBuilder& Comment(const std::string& text) {
    bytes_ += "\x21\xFE";
    bytes_ += static_cast<char>(text.size());
    bytes_ += text;
    bytes_ += '\x00';
    return *this;
  }
  GifBuilder& Looping() {
    bytes_ += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
    bytes_ += Word(0) + std::string(1, '\x00');
    return *this;
  }
  std::string Finish() const { return bytes_ + "\x3B"; }
  std::string Unfinished() const { return bytes_; }

 private:
  // Little-endian 16-bit word: 0x1234 gives 0x34 then 0x12, the order that LongDelayBothBytes
  // checks.
  static std::string Word(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
  }
  static std::string ColourTable(int entries) {
    std::string table;
    for (int i = 0; i < entries; ++i) table += "\x2C\x21\x3B";
    return table;
  }
  std::string bytes_;
};

struct DelayCase {
  const char* name;
  std::string bytes;
  std::vector<int> delays;
};

class GifFrameDelaysTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(GifFrameDelaysTest, ReadsEveryImageInOrder) {
  EXPECT_EQ(GifFrameDelays(GetParam().bytes), GetParam().delays);
}

// Header, screen descriptor and the global colour table of GifBuilder().
constexpr std::size_t kImagesStart = 6 + 7 + 12;
// Shared by the cases that replace its 6-byte version through substr(6) or cut bytes from its end.
const std::string kTwoFrames = GifBuilder().Delay(10).Image().Delay(25).Image().Finish();

// Cut files keep the images read before the cut. Dropping the last 4 bytes of kTwoFrames removes
// the trailer, the data terminator and both data bytes, but the second descriptor stays whole, so
// both delays remain. A descriptor cut after 4 of its 10 bytes gives no image. A stray 0x00 where
// a block should start ends the reading, so the image after it does not count.
INSTANTIATE_TEST_SUITE_P(
    Files, GifFrameDelaysTest,
    ::testing::Values(
        DelayCase{"Empty", "", {}}, DelayCase{"Png", "\x89PNG\r\n\x1a\n", {}},
        DelayCase{"UnknownVersion", "GIF88a" + kTwoFrames.substr(6), {}},
        DelayCase{"HeaderOnly", "GIF89a\x01\x00", {}},
        DelayCase{"StillImageWithoutExtension", GifBuilder().Image().Finish(), {0}},
        DelayCase{"TwoFrames", kTwoFrames, {10, 25}},
        DelayCase{"Gif87a", "GIF87a" + kTwoFrames.substr(6), {10, 25}},
        DelayCase{"LongDelayBothBytes", GifBuilder().Delay(0x1234).Image().Finish(), {0x1234}},
        DelayCase{"ExtensionAppliesToNextImageOnly",
                  GifBuilder().Delay(7).Image().Image().Finish(),
                  {7, 0}},
        DelayCase{"LaterExtensionBeforeSameImageWins",
                  GifBuilder().Delay(7).Delay(9).Image().Finish(),
                  {9}},
        DelayCase{"ColourTablesSkipped",
                  GifBuilder(false).Delay(3).Image(true).Delay(4).Image(true).Finish(),
                  {3, 4}},
        DelayCase{"OtherExtensionsSkipped",
                  GifBuilder().Looping().Delay(5).Comment("\x2C\x21 frame").Image().Finish(),
                  {5}},
        DelayCase{"NoTrailer", GifBuilder().Delay(5).Image().Delay(6).Image().Unfinished(), {5, 6}},
        DelayCase{
            "CutInsideSecondImageData", kTwoFrames.substr(0, kTwoFrames.size() - 4), {10, 25}},
        DelayCase{"CutInsideSecondDescriptor",
                  GifBuilder().Delay(10).Image().Delay(25).Unfinished() + "\x2C\x00\x00\x00",
                  {10}},
        DelayCase{"SubBlockLongerThanFile",
                  GifBuilder().Image().Unfinished() + "\x21\xFE\x7F"
                                                      "abc",
                  {0}},
        DelayCase{"StrayByteEndsTheFile",
                  GifBuilder().Image().Unfinished() + std::string(1, '\x00') +
                      GifBuilder().Image().Finish().substr(kImagesStart),
                  {0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DisplayCase {
  int hundredths;
  int milliseconds;
};

class FrameDisplayMillisecondsTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(FrameDisplayMillisecondsTest, ShortDelaysPlayAtATenthOfASecond) {
  EXPECT_EQ(FrameDisplayMilliseconds(GetParam().hundredths), GetParam().milliseconds);
}

// Delays of 0 and 1 play at 100 ms. From 2 upward the delay is multiplied by ten, so 2 gives 20 ms
// and 0xFFFF gives 655350 ms.
INSTANTIATE_TEST_SUITE_P(Delays, FrameDisplayMillisecondsTest,
                         ::testing::Values(DisplayCase{0, 100}, DisplayCase{1, 100},
                                           DisplayCase{2, 20}, DisplayCase{10, 100},
                                           DisplayCase{25, 250}, DisplayCase{0xFFFF, 655350}));

}  // namespace
}  // namespace tarnwick
