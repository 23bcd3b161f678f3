// The entry decoder on its own, with both inflaters: content whole in any
// piece sizes, damage found and never an endless loop, sizes beyond 32 bits.
#include "core/zip/entry_decoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

using testing::Crc32Of;
using testing::Deflate;

// An entry's data from memory, handed out at most `readSize` bytes at a time.
class MemoryData : public EntryData {
 public:
  explicit MemoryData(std::string bytes, std::size_t readSize = 131072, bool canRewind = true)
      : bytes_(std::move(bytes)), readSize_(readSize), canRewind_(canRewind) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t got = std::min({size, readSize_, bytes_.size() - position_});
    std::copy_n(bytes_.data() + position_, got, buffer);
    position_ += got;
    return got;
  }
  bool Rewind() override {
    position_ = 0;
    return canRewind_;
  }

 private:
  std::string bytes_;
  std::size_t readSize_;
  bool canRewind_;
  std::size_t position_ = 0;
};

struct Outcome {
  EntryDecoder::Status status = EntryDecoder::Status::More;
  std::string content;
  std::uint32_t crc = 0;
};

// Runs the decoder to its end. Every call must bring content, the end or
// the damage: a call that brings nothing would loop forever in the caller.
Outcome Decode(EntryDecoder& decoder, EntryDecoder::Method method, std::uint64_t declared,
               EntryData& data, std::size_t capacity) {
  Outcome outcome;
  decoder.Start(method, declared, data);
  std::vector<char> out(capacity);
  while (outcome.status == EntryDecoder::Status::More) {
    std::size_t made = 0;
    outcome.status = decoder.Next(out.data(), out.size(), made);
    EXPECT_LE(made, capacity);
    outcome.content.append(out.data(), made);
    if (outcome.status == EntryDecoder::Status::More && made == 0) {
      ADD_FAILURE() << "a call made no progress";
      break;
    }
  }
  outcome.crc = decoder.crc();
  return outcome;
}

std::string Zeros(std::size_t size) { return std::string(size, '\0'); }

std::string Mixed(std::size_t size) {
  std::string data(size, '\0');
  std::uint32_t state = 99;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1103515245 + 12345;
    data[i] =
        (i / 3000) % 2 == 0 ? static_cast<char>("drawing "[i % 8]) : static_cast<char>(state >> 24);
  }
  return data;
}

const EntryDecoder::Inflater kInflaters[] = {EntryDecoder::Inflater::Fast,
                                             EntryDecoder::Inflater::Zlib};

std::string InflaterName(EntryDecoder::Inflater inflater) {
  return inflater == EntryDecoder::Inflater::Fast ? "Fast" : "Zlib";
}

TEST(Crc32Test, AgreesWithZlibAcrossPieces) {
  const std::string data = Mixed(100003);
  const std::uint32_t whole = Crc32(0, data.data(), data.size());
  EXPECT_EQ(whole, Crc32Of(data));
  const std::uint32_t pieces = Crc32(Crc32(0, data.data(), 7), data.data() + 7, data.size() - 7);
  EXPECT_EQ(pieces, whole);
  EXPECT_EQ(Crc32(0, nullptr, 0), 0u);
}

struct WholeCase {
  const char* label;
  std::string content;
  EntryDecoder::Method method;
  std::size_t capacity;  // the caller's buffer
  std::size_t readSize;  // the archive's reads
};

class EntryDecoderWholeTest
    : public ::testing::TestWithParam<std::tuple<WholeCase, EntryDecoder::Inflater>> {};

TEST_P(EntryDecoderWholeTest, ContentArrivesWholeWithItsCrc) {
  const auto& [c, inflater] = GetParam();
  EntryDecoder decoder(inflater);
  MemoryData data(c.method == EntryDecoder::Method::Stored ? c.content : Deflate(c.content),
                  c.readSize);
  const Outcome outcome = Decode(decoder, c.method, c.content.size(), data, c.capacity);
  EXPECT_EQ(outcome.status, EntryDecoder::Status::Ended);
  EXPECT_TRUE(outcome.content == c.content)
      << outcome.content.size() << " of " << c.content.size() << " bytes";
  EXPECT_EQ(outcome.crc, Crc32Of(c.content));
  EXPECT_FALSE(decoder.fellBack());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryDecoderWholeTest,
    ::testing::Combine(
        ::testing::Values(
            WholeCase{"Empty", "", EntryDecoder::Method::Deflated, 65536, 131072},
            WholeCase{"OneByte", "x", EntryDecoder::Method::Deflated, 2, 131072},
            WholeCase{"MixedInOddPieces", Mixed(600001), EntryDecoder::Method::Deflated, 4093,
                      1000},
            WholeCase{"MixedByteByByte", Mixed(70000), EntryDecoder::Method::Deflated, 1, 1},
            // Read whole at the first call; most of the content comes out
            // after the last input byte, some of it from the inflater's own
            // buffer.
            WholeCase{"ZerosAfterTheLastInputByte", Zeros(4u << 20), EntryDecoder::Method::Deflated,
                      65536, 131072},
            WholeCase{"ZerosOutByteByByte", Zeros(200000), EntryDecoder::Method::Deflated, 1,
                      131072},
            WholeCase{"StoredEmpty", "", EntryDecoder::Method::Stored, 1, 131072},
            WholeCase{"StoredInShortReads", Mixed(50001), EntryDecoder::Method::Stored, 16384, 7}),
        ::testing::ValuesIn(kInflaters)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).label) + InflaterName(std::get<1>(info.param));
    });

// A bit writer for hand-made deflate streams: fields least significant bit
// first, Huffman codes most significant bit first.
class Bits {
 public:
  Bits& Field(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Put((value >> i) & 1);
    return *this;
  }
  Bits& Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Put((code >> i) & 1);
    return *this;
  }
  std::string bytes() const { return bytes_; }

 private:
  void Put(std::uint32_t bit) {
    if (used_ == 0) bytes_.push_back('\0');
    bytes_.back() = static_cast<char>(bytes_.back() | bit << used_);
    used_ = (used_ + 1) % 8;
  }
  std::string bytes_;
  int used_ = 0;
};

// "aaa" in a dynamic block whose literal/length code is incomplete: 'a'
// has a code of one bit and the end of the block one of two, which leaves
// one code of two bits unused. zlib refuses such a code; ISA-L decodes it.
std::string IncompleteCodeStream() {
  Bits bits;
  bits.Field(1, 1).Field(2, 2);  // the last block, dynamic codes
  bits.Field(0, 5).Field(0, 5).Field(14,
                                     4);  // 257 literal/length codes, 1 distance code, 18 lengths
  // Code-length code: 18, 0, 2 and 1 two bits each, in the order deflate
  // stores them (16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1).
  const int lengths[18] = {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
  for (const int length : lengths) bits.Field(static_cast<std::uint32_t>(length), 3);
  // Canonical codes: 0 -> 00, 1 -> 01, 2 -> 10, 18 -> 11.
  const auto zeros = [&](int count) {
    bits.Code(3, 2).Field(static_cast<std::uint32_t>(count - 11), 7);
  };
  zeros(97);                              // symbols 0 to 96
  bits.Code(1, 2);                        // 'a' (97): one bit
  zeros(138);                             // 98 to 235
  zeros(20);                              // 236 to 255
  bits.Code(2, 2);                        // end of block (256): two bits
  bits.Code(1, 2);                        // the one distance code: one bit
  bits.Code(0, 1).Code(0, 1).Code(0, 1);  // a a a
  bits.Code(2, 2);                        // end of block
  return bits.bytes();
}

TEST(EntryDecoderLeniencyTest, IncompleteHuffmanCodeIsRefusedByZlibOnly) {
  const std::string stream = IncompleteCodeStream();
  {
    EntryDecoder decoder(EntryDecoder::Inflater::Zlib);
    MemoryData data(stream);
    EXPECT_EQ(Decode(decoder, EntryDecoder::Method::Deflated, 3, data, 100).status,
              EntryDecoder::Status::Damaged);
  }
  if (!EntryDecoder::HasFastInflater()) GTEST_SKIP() << "built without ISA-L";
  EntryDecoder decoder(EntryDecoder::Inflater::Fast);
  MemoryData data(stream);
  const Outcome outcome = Decode(decoder, EntryDecoder::Method::Deflated, 3, data, 100);
  EXPECT_EQ(outcome.status, EntryDecoder::Status::Ended);
  EXPECT_EQ(outcome.content, "aaa");
  EXPECT_EQ(outcome.crc, Crc32Of("aaa"));
}

struct DamagedCase {
  const char* label;
  std::string stream;
  std::uint64_t declared;
  std::size_t capacity;
};

std::string Cut(std::string bytes, std::size_t count) {
  bytes.resize(bytes.size() - count);
  return bytes;
}

class EntryDecoderDamagedTest
    : public ::testing::TestWithParam<std::tuple<DamagedCase, EntryDecoder::Inflater>> {};

TEST_P(EntryDecoderDamagedTest, EndsAsDamagedWithinTheDeclaredSize) {
  const auto& [c, inflater] = GetParam();
  EntryDecoder decoder(inflater);
  MemoryData data(c.stream);
  const Outcome outcome =
      Decode(decoder, EntryDecoder::Method::Deflated, c.declared, data, c.capacity);
  EXPECT_EQ(outcome.status, EntryDecoder::Status::Damaged);
  EXPECT_LE(outcome.content.size(), c.declared);
}

// Distance 1 with nothing before it: fixed codes, length 3 (257) at once.
std::string LookBackBeforeTheStart() {
  return Bits().Field(1, 1).Field(1, 2).Code(1, 7).Code(0, 5).Code(0, 7).bytes();
}

// 100000 good bytes in a stored block, then a block of the reserved type.
std::string GoodThenReservedBlock() {
  const std::string good = Mixed(100000);
  std::string stream;
  std::size_t at = 0;
  while (at < good.size()) {
    const std::size_t piece = std::min<std::size_t>(good.size() - at, 65535);
    const auto n = static_cast<std::uint16_t>(piece);
    stream += '\0';  // not the last block, stored
    stream += static_cast<char>(n & 0xFF);
    stream += static_cast<char>(n >> 8);
    stream += static_cast<char>(~n & 0xFF);
    stream += static_cast<char>((~n >> 8) & 0xFF);
    stream += good.substr(at, piece);
    at += piece;
  }
  return stream + Bits().Field(1, 1).Field(3, 2).bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryDecoderDamagedTest,
    ::testing::Combine(
        ::testing::Values(
            DamagedCase{"NoData", "", 10, 65536},
            DamagedCase{"LastByteMissing", Cut(Deflate(Mixed(300000)), 1), 300000, 65536},
            DamagedCase{"HalfMissing", Deflate(Mixed(300000)).substr(0, 40000), 300000, 65536},
            // Cut where the inflater still holds content when the input ends.
            DamagedCase{"ZerosCutShort", Cut(Deflate(Zeros(4u << 20)), 2), 4u << 20, 4096},
            DamagedCase{"MoreThanDeclared", Deflate(Mixed(300000)), 299999, 65536},
            DamagedCase{"MoreThanDeclaredInOneByteBuffers", Deflate(Zeros(5000)), 4999, 1},
            DamagedCase{"LessThanDeclared", Deflate(Mixed(300000)), 300001, 65536},
            DamagedCase{"ReservedBlockType", Bits().Field(1, 1).Field(3, 2).bytes(), 10, 100},
            DamagedCase{"LookBackBeforeTheStart", LookBackBeforeTheStart(), 10, 100},
            DamagedCase{"ReservedBlockAfterGoodContent", GoodThenReservedBlock(), 200000, 65536}),
        ::testing::ValuesIn(kInflaters)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).label) + InflaterName(std::get<1>(info.param));
    });

// When ISA-L refuses data after handing out content, zlib starts over and
// checks that content again; here it refuses too.
TEST(EntryDecoderFallBackTest, ZlibTakesOverAndAgreesOnTheDamage) {
  if (!EntryDecoder::HasFastInflater()) GTEST_SKIP() << "built without ISA-L";
  for (const bool canRewind : {true, false}) {
    EntryDecoder decoder(EntryDecoder::Inflater::Fast);
    MemoryData data(GoodThenReservedBlock(), 131072, canRewind);
    const Outcome outcome = Decode(decoder, EntryDecoder::Method::Deflated, 200000, data, 16384);
    EXPECT_EQ(outcome.status, EntryDecoder::Status::Damaged);
    EXPECT_TRUE(decoder.fellBack());
    EXPECT_EQ(outcome.content.substr(0, 16384), Mixed(16384));
  }
}

// Sizes beyond 32 bits are counted by the decoder, not by the inflaters'
// 32-bit counters: 4 GiB and 64 MiB of zeros, as one deflate stream of
// sixty-five identical pieces that each end on a byte boundary.
TEST(EntryDecoderLargeTest, CountsContentBeyondFourGibibytes) {
  constexpr std::size_t kPiece = std::size_t{64} << 20;
  constexpr int kPieces = 65;
  z_stream deflater{};
  ASSERT_EQ(deflateInit2(&deflater, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  const std::string zeros(kPiece, '\0');
  std::string piece(deflateBound(&deflater, kPiece), '\0');
  deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  deflater.avail_in = static_cast<uInt>(kPiece);
  deflater.next_out = reinterpret_cast<Bytef*>(piece.data());
  deflater.avail_out = static_cast<uInt>(piece.size());
  ASSERT_EQ(deflate(&deflater, Z_FULL_FLUSH), Z_OK);
  piece.resize(piece.size() - deflater.avail_out);
  deflateEnd(&deflater);

  class Repeated : public EntryData {
   public:
    explicit Repeated(const std::string& piece) : piece_(piece) {}
    std::size_t Read(char* buffer, std::size_t size) override {
      if (round_ == kPieces) {
        // The last block: empty, fixed codes.
        if (ended_) return 0;
        ended_ = true;
        buffer[0] = 0x03;
        buffer[1] = 0x00;
        return std::min<std::size_t>(size, 2);
      }
      const std::size_t got = std::min(size, piece_.size() - at_);
      std::copy_n(piece_.data() + at_, got, buffer);
      at_ += got;
      if (at_ == piece_.size()) {
        at_ = 0;
        ++round_;
      }
      return got;
    }
    bool Rewind() override { return false; }

   private:
    const std::string& piece_;
    std::size_t at_ = 0;
    int round_ = 0;
    bool ended_ = false;
  };

  const std::uint64_t total = std::uint64_t{kPiece} * kPieces;
  const std::uint32_t pieceCrc = Crc32Of(zeros);
  std::uint32_t expectedCrc = pieceCrc;
  for (int i = 1; i < kPieces; ++i) {
    expectedCrc = static_cast<std::uint32_t>(crc32_combine(expectedCrc, pieceCrc, kPiece));
  }
  for (const EntryDecoder::Inflater inflater : kInflaters) {
    EntryDecoder decoder(inflater);
    Repeated data(piece);
    decoder.Start(EntryDecoder::Method::Deflated, total, data);
    std::vector<char> out(std::size_t{256} * 1024);
    std::uint64_t produced = 0;
    EntryDecoder::Status status = EntryDecoder::Status::More;
    while (status == EntryDecoder::Status::More) {
      std::size_t made = 0;
      status = decoder.Next(out.data(), out.size(), made);
      produced += made;
    }
    EXPECT_EQ(status, EntryDecoder::Status::Ended) << InflaterName(inflater);
    EXPECT_EQ(produced, total) << InflaterName(inflater);
    EXPECT_EQ(decoder.crc(), expectedCrc) << InflaterName(inflater);
  }
}

}  // namespace
}  // namespace tarnwick
