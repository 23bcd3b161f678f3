/*
 * Checks how a ZIP entry's modification, access and creation times are read into FileTimes,
 * counted in kSecond ticks per second. Times come from an extended timestamp field found among
 * other extra fields. An entry's local field takes precedence over its central one, and both take
 * precedence over the MS-DOS date and time. A DosTimeConverter must agree with the direct
 * FileTimeOfDosDateTime conversion.
 */
#include "core/zip/zip_entry_times.h"

#include <gtest/gtest.h>

#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

using testing::ExtendedTimestampField;

// 2022-06-19 01:38:48 UTC, in both clocks.
constexpr std::int32_t kUnix = 1655602728;
constexpr std::uint64_t kFileTime = 133000763280000000ULL;
// One second in these units is ten million ticks, so kUnix + 1 must come out as kFileTime +
// kSecond.
constexpr std::uint64_t kSecond = 10000000ULL;

TEST(ExtendedTimestamp, ReadsTheTimesItsFlagsAnnounce) {
  // Three Unix times one second apart must land exactly one kSecond apart after conversion.
  const FileTimes times = ExtendedTimestampOf(ExtendedTimestampField(kUnix, kUnix + 1, kUnix + 2));
  EXPECT_EQ(times.modified, kFileTime);
  EXPECT_EQ(times.accessed, kFileTime + kSecond);
  EXPECT_EQ(times.created, kFileTime + 2 * kSecond);
}

TEST(ExtendedTimestamp, SkipsOtherFieldsAndStopsAtShortData) {
  // An NTFS field first; then a UT field whose flags announce three times
  // but which holds only one, as in a central directory.
  std::string ntfs("\x0A\x00\x04\x00\x00\x00\x00\x00", 8);
  // The foreign field comes first, so the reader must step over it by its declared size to reach
  // the UT field.
  std::string ut = ExtendedTimestampField(kUnix);
  // Byte 4 follows the two-byte tag and the two-byte size and holds the flags; 0x07 announces
  // three times while the size still covers one, so reading must stop at the field's end rather
  // than trust the flags.
  ut[4] = 0x07;
  const FileTimes times = ExtendedTimestampOf(ntfs + ut);
  EXPECT_EQ(times.modified, kFileTime);
  EXPECT_EQ(times.accessed, std::nullopt);
  EXPECT_EQ(times.created, std::nullopt);
}

TEST(ExtendedTimestamp, TimesBefore1970AreSigned) {
  // 116444736000000000 is the 1970 epoch in these units; -86400, one day earlier, must be read as
  // signed to land 86400 seconds below it.
  EXPECT_EQ(ExtendedTimestampOf(ExtendedTimestampField(-86400)).modified,
            116444736000000000ULL - 86400 * kSecond);
}

TEST(ExtendedTimestamp, TruncatedFieldGivesNothing) {
  const std::string field = ExtendedTimestampField(kUnix);
  // Dropping the last byte leaves the declared size longer than the data, and that must give no
  // time at all.
  const FileTimes times = ExtendedTimestampOf(field.substr(0, field.size() - 1));
  EXPECT_EQ(times.modified, std::nullopt);
}

TEST(EntryFileTimes, LocalFieldBeforeCentralFieldBeforeMsDosTime) {
  DosTimeConverter dosTimes;
  const std::string local = ExtendedTimestampField(kUnix, kUnix + 5);
  const std::string central = ExtendedTimestampField(kUnix + 60);
  FileTimes times = EntryFileTimes(local, central, 0x54D30CD8, dosTimes);
  EXPECT_EQ(times.modified, kFileTime);
  EXPECT_EQ(times.accessed, kFileTime + 5 * kSecond);

  // With no local field, the central field's time (one minute later) is used.
  times = EntryFileTimes("", central, 0x54D30CD8, dosTimes);
  EXPECT_EQ(times.modified, kFileTime + 60 * kSecond);
  EXPECT_EQ(times.accessed, times.modified) << "a missing access time takes the modification time";

  // With neither field, the DOS value is used, and there is no creation time.
  times = EntryFileTimes("", "", 0x54D30CD8, dosTimes);
  EXPECT_EQ(times.modified, FileTimeOfDosDateTime(0x54D30CD8));
  EXPECT_EQ(times.accessed, times.modified);
  EXPECT_EQ(times.created, std::nullopt);
}

TEST(MsDosTime, InvalidDatesGiveNoTime) {
  EXPECT_EQ(FileTimeOfDosDateTime(0), std::nullopt) << "month 0, day 0";
  // The hour sits at bit 11 of the time half, so 24 is out of range; seconds are stored halved in
  // the low five bits, so 30 means second 60.
  EXPECT_EQ(FileTimeOfDosDateTime(0x54D30000 | (24u << 11)), std::nullopt) << "hour 24";
  EXPECT_EQ(FileTimeOfDosDateTime(0x54D30000 | 30u), std::nullopt) << "second 60";
  // Clears the month bits (5 to 8 of the date half) and puts 13 there; the shift by 16 leaves the
  // time half zero.
  EXPECT_EQ(FileTimeOfDosDateTime(((0x54D3u & ~0x1E0u) | (13u << 5)) << 16), std::nullopt)
      << "month 13";
}

TEST(DosTimeConverter, AgreesWithTheDirectConversionWithinAndAcrossMinutes) {
  DosTimeConverter converter;
  // 01:38:00, :48, :58, an invalid second (60), 01:39:00, then back to 01:38:10.
  for (const std::uint32_t dos : {0x54D30CC0u, 0x54D30CD8u, 0x54D30CDDu, 0x54D30CDEu, 0x54D30CE0u,
                                  0x54D30CC5u, 0x54D20CC5u}) {
    // The values move within a minute, into the next minute, back to an earlier second, and
    // finally change only the upper sixteen bits, so the converter must match whatever value it
    // saw before.
    EXPECT_EQ(converter.FileTimeOf(dos), FileTimeOfDosDateTime(dos)) << std::hex << dos;
  }
}

}  // namespace
}  // namespace tarnwick
