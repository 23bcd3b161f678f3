/*
 * Checks the built-in template archive byte by byte as a ZIP file of 18 empty directory entries,
 * 2594 bytes in all. The local headers sit back to back from offset 0, the central directory
 * starts at 818, and the end record starts at 2572. ExpectedEntries gives each entry's name,
 * stored name length, local header offset and NTFS times. Each layout test walks that list in
 * order with Reader, a bounded little-endian cursor that turns any overrun into a test failure.
 */
#include "resources/default_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {
namespace {

// These are compared with the 64-bit modified, accessed and created fields in each central
// directory entry's NTFS extra field.
constexpr std::uint64_t T1 = 0x01D8833A4324F6B3;
constexpr std::uint64_t T2 = 0x01D8833A43251DD0;
constexpr std::uint64_t T3 = 0x01D8833A432544E4;
constexpr std::uint64_t T4 = 0x01D8833A43F87D73;
constexpr std::uint64_t T5 = 0x01D8833A43FA2B82;

// Expected values for one entry; nameLength is the byte count written in both headers, and the
// name bytes read back must equal name exactly.
struct ExpectedEntry {
  std::string name;  // code page 936 bytes
  std::size_t nameLength;
  std::uint32_t localOffset;
  std::uint64_t modified, accessed, created;
};

// Entries are listed in archive order and built once. Each localOffset is the previous offset plus
// 30 header bytes plus the previous name length: 0 + 30 + 12 = 42, then 42 + 30 + 23 = 95.
const std::vector<ExpectedEntry>& ExpectedEntries() {
  static const std::vector<ExpectedEntry> entries = {
      {"01-甲供资料/", 12, 0, T2, T4, T1},
      {"01-甲供资料/01现场照片/", 23, 42, T1, T1, T1},
      {"01-甲供资料/02CAD/", 18, 95, T1, T1, T1},
      {"01-甲供资料/03文本/", 19, 143, T2, T2, T2},
      {"01-甲供资料/04其他文件/", 23, 192, T2, T2, T2},
      {"02-交流归档/", 12, 245, T2, T5, T2},
      {"02-交流归档/会议纪要/", 21, 287, T2, T2, T2},
      {"02-交流归档/确认文本/", 21, 338, T2, T2, T2},
      {"02-交流归档/聊天记录/", 21, 389, T2, T2, T2},
      {"03-参考图片/", 12, 440, T2, T2, T2},
      {"04-CAD初稿/", 11, 482, T2, T2, T2},
      {"05-PPT及文本/", 13, 523, T3, T3, T3},
      {"05-PPT及文本/彩平/", 18, 566, T3, T3, T3},
      {"06-SU模型/", 10, 614, T3, T3, T3},
      {"07-效果图/", 10, 654, T3, T3, T3},
      {"08-施工图/", 10, 694, T3, T3, T3},
      {"09-物料信息/", 12, 734, T3, T3, T3},
      {"10-后期修改/", 12, 776, T3, T3, T3},
  };
  return entries;
}

// Little-endian reader over the archive that fails the test instead of
// reading past the end.
class Reader {
 public:
  Reader(std::string_view bytes, std::size_t offset) : bytes_(bytes), offset_(offset) {}

  // Assembles size bytes with the least significant byte first. On overrun it records a nonfatal
  // failure and returns 0. It also moves the cursor to the end, so every later read fails too
  // instead of reading out of range.
  std::uint64_t Unsigned(std::size_t size) {
    std::uint64_t value = 0;
    if (offset_ + size > bytes_.size()) {
      ADD_FAILURE() << "read past the end at " << offset_;
      offset_ = bytes_.size();
      return 0;
    }
    for (std::size_t i = 0; i < size; ++i) {
      value |= std::uint64_t{static_cast<unsigned char>(bytes_[offset_ + i])} << (8 * i);
    }
    offset_ += size;
    return value;
  }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
  std::uint64_t U64() { return Unsigned(8); }
  // Handles overruns the same way as Unsigned, returning an empty string.
  std::string Bytes(std::size_t size) {
    if (offset_ + size > bytes_.size()) {
      ADD_FAILURE() << "read past the end at " << offset_;
      offset_ = bytes_.size();
      return {};
    }
    std::string result(bytes_.substr(offset_, size));
    offset_ += size;
    return result;
  }
  std::size_t Offset() const { return offset_; }

 private:
  std::string_view bytes_;
  std::size_t offset_;
};

TEST(DefaultTemplateArchive, HasTheFixedSize) { EXPECT_EQ(DefaultTemplateArchive.size(), 2594u); }

TEST(DefaultTemplateArchive, LocalHeadersFollowEachOtherWithoutData) {
  Reader reader(DefaultTemplateArchive, 0);
  for (const ExpectedEntry& entry : ExpectedEntries()) {
    SCOPED_TRACE(entry.localOffset);
    // ASSERT ends the test at the first misplaced header, because every later offset would be
    // wrong as well.
    ASSERT_EQ(reader.Offset(), entry.localOffset);
    // Each header has zero CRC and sizes and no extra field, so the next header starts right after
    // the name and the offsets chain with no data between them.
    EXPECT_EQ(reader.U32(), 0x04034B50u);
    EXPECT_EQ(reader.U16(), 20) << "version needed";
    EXPECT_EQ(reader.U16(), 0) << "flags: no UTF-8 flag, no data descriptor";
    EXPECT_EQ(reader.U16(), 0) << "method: stored";
    EXPECT_EQ(reader.U16(), 0x0CD8) << "MS-DOS time";
    EXPECT_EQ(reader.U16(), 0x54D3) << "MS-DOS date";
    EXPECT_EQ(reader.U32(), 0u) << "CRC-32";
    EXPECT_EQ(reader.U32(), 0u) << "compressed size";
    EXPECT_EQ(reader.U32(), 0u) << "uncompressed size";
    EXPECT_EQ(reader.U16(), entry.nameLength);
    EXPECT_EQ(reader.U16(), 0) << "extra field length";
    EXPECT_EQ(reader.Bytes(entry.nameLength), entry.name);
  }
  // 18 headers of 30 bytes plus 278 name bytes make 818, where the central directory begins.
  EXPECT_EQ(reader.Offset(), 818u);
}

TEST(DefaultTemplateArchive, CentralDirectoryCarriesDirectoryAttributesAndNtfsTimes) {
  Reader reader(DefaultTemplateArchive, 818);
  for (const ExpectedEntry& entry : ExpectedEntries()) {
    SCOPED_TRACE(entry.localOffset);
    EXPECT_EQ(reader.U32(), 0x02014B50u);
    EXPECT_EQ(reader.U16(), 63) << "version made by: MS-DOS, 6.3";
    EXPECT_EQ(reader.U16(), 20) << "version needed";
    EXPECT_EQ(reader.U16(), 0) << "flags";
    EXPECT_EQ(reader.U16(), 0) << "method";
    EXPECT_EQ(reader.U16(), 0x0CD8);
    EXPECT_EQ(reader.U16(), 0x54D3);
    EXPECT_EQ(reader.U32(), 0u) << "CRC-32";
    EXPECT_EQ(reader.U32(), 0u) << "compressed size";
    EXPECT_EQ(reader.U32(), 0u) << "uncompressed size";
    EXPECT_EQ(reader.U16(), entry.nameLength);
    // Each central entry is 46 fixed bytes, then the name, then this 36-byte extra field.
    EXPECT_EQ(reader.U16(), 36) << "extra field length";
    EXPECT_EQ(reader.U16(), 0) << "comment length";
    EXPECT_EQ(reader.U16(), 0) << "disk number";
    EXPECT_EQ(reader.U16(), 0) << "internal attributes";
    EXPECT_EQ(reader.U32(), 0x10u) << "external attributes: MS-DOS directory";
    EXPECT_EQ(reader.U32(), entry.localOffset);
    const std::string name = reader.Bytes(entry.nameLength);
    EXPECT_EQ(name, entry.name);
    // Directory entries carry a trailing slash in addition to the 0x10 attribute.
    EXPECT_EQ(name.back(), '/');
    // The NTFS block holds 4 reserved bytes plus tag 1 with its 4-byte header and three 8-byte
    // times, which gives 32 data bytes; its own 4-byte header brings the total to 36.
    EXPECT_EQ(reader.U16(), 0x000A) << "NTFS extra field";
    EXPECT_EQ(reader.U16(), 32);
    EXPECT_EQ(reader.U32(), 0u) << "reserved";
    EXPECT_EQ(reader.U16(), 0x0001) << "attribute tag";
    EXPECT_EQ(reader.U16(), 24);
    EXPECT_EQ(reader.U64(), entry.modified);
    EXPECT_EQ(reader.U64(), entry.accessed);
    EXPECT_EQ(reader.U64(), entry.created);
  }
  // 18 × (46 + 36) + 278 = 1754 bytes of central directory, ending at 818 + 1754 = 2572.
  EXPECT_EQ(reader.Offset(), 2572u);
}

TEST(DefaultTemplateArchive, EndRecordPointsAtTheCentralDirectory) {
  Reader reader(DefaultTemplateArchive, 2572);
  EXPECT_EQ(reader.U32(), 0x06054B50u);
  EXPECT_EQ(reader.U16(), 0) << "disk number";
  EXPECT_EQ(reader.U16(), 0) << "disk of the central directory";
  EXPECT_EQ(reader.U16(), 18) << "entries on this disk";
  EXPECT_EQ(reader.U16(), 18) << "entries in total";
  EXPECT_EQ(reader.U32(), 1754u) << "central directory size";
  EXPECT_EQ(reader.U32(), 818u) << "central directory offset";
  EXPECT_EQ(reader.U16(), 0) << "comment length";
  // The 22-byte end record ends exactly at 2572 + 22 = 2594, so no comment or stray bytes follow.
  EXPECT_EQ(reader.Offset(), DefaultTemplateArchive.size());
}

}  // namespace
}  // namespace tarnwick
