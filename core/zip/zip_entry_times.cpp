/*
 * Turns the times a ZIP entry stores into Windows file times, in 100 ns ticks since 1601.
 * ExtendedTimestampOf walks the extra-field records for the UT record and reads up to three signed
 * 32-bit Unix second counts, as its flag bits say. FileTimeOfDosDateTime unpacks the MS-DOS bit
 * fields into a local std::tm and converts it through mktime. DosTimeConverter keeps the start of
 * the last minute it converted and adds only the two-second count. EntryFileTimes tries the local
 * extra field, then the central one, then the MS-DOS time, and lets the access time fall back to
 * the modification time.
 */
#include "core/zip/zip_entry_times.h"

#include <ctime>

namespace tarnwick {
namespace {

// Seconds between 1601-01-01 and 1970-01-01, the epochs of Windows file
// times and of Unix times.
constexpr std::int64_t kEpochDifference = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::uint16_t kExtendedTimestampId = 0x5455;

std::optional<std::uint64_t> FileTimeOfUnixSeconds(std::int64_t seconds) {
  // Times before the 1601 epoch have no file time: -11644473601 gives nothing, while -11644473600
  // gives 0.
  if (seconds < -kEpochDifference) return std::nullopt;
  // Example: 0 seconds becomes 11644473600 * 10000000 = 116444736000000000 ticks.
  return static_cast<std::uint64_t>((seconds + kEpochDifference) * kTicksPerSecond);
}

unsigned Byte(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
  return Byte(bytes, at) | Byte(bytes, at + 1) << 8 | Byte(bytes, at + 2) << 16 |
         static_cast<std::uint32_t>(Byte(bytes, at + 3)) << 24;
}

}  // namespace

FileTimes ExtendedTimestampOf(std::string_view extraField) {
  FileTimes times;
  std::size_t at = 0;
  // Each record is a 2-byte ID and a 2-byte little-endian size, then its data. substr cuts a size
  // that runs past the end, and `at` then jumps beyond the field, which ends the loop.
  while (at + 4 <= extraField.size()) {
    const unsigned id = Byte(extraField, at) | Byte(extraField, at + 1) << 8;
    const std::size_t size = Byte(extraField, at + 2) | Byte(extraField, at + 3) << 8;
    const std::string_view data = extraField.substr(at + 4, size);
    at += 4 + size;
    if (id != kExtendedTimestampId || data.empty()) continue;
    // Flags say which of modification, access and creation time follow, in
    // that order; the central directory's copy may say more than it holds.
    const unsigned flags = Byte(data, 0);
    std::size_t next = 1;
    std::optional<std::uint64_t>* slots[] = {&times.modified, &times.accessed, &times.created};
    for (unsigned bit = 0; bit < 3; ++bit) {
      if ((flags & (1u << bit)) == 0) continue;
      // Stops at the first time that does not fit. Flags 0x07 with 5 bytes of data, as a central
      // copy may have, yield only the modification time.
      if (next + 4 > data.size()) break;
      // The cast makes stored values above 0x7FFFFFFF negative, which are times before 1970.
      const auto seconds = static_cast<std::int32_t>(Read32(data, next));
      *slots[bit] = FileTimeOfUnixSeconds(seconds);
      next += 4;
    }
    // Only the first UT record is read, even when it yields no time.
    break;
  }
  return times;
}

std::optional<std::uint64_t> FileTimeOfDosDateTime(std::uint32_t dosDateTime) {
  const unsigned date = dosDateTime >> 16;
  const unsigned time = dosDateTime & 0xFFFF;
  std::tm local{};
  // The year is counted from 1980 in the top 7 bits. Date 0x5A21 gives year bits 45 (tm_year 125),
  // month bits 1 (tm_mon 0) and day bits 1.
  local.tm_year = static_cast<int>((date >> 9) + 1980 - 1900);
  local.tm_mon = static_cast<int>(((date >> 5) & 0x0F)) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>(time >> 11);
  local.tm_min = static_cast<int>((time >> 5) & 0x3F);
  local.tm_sec = static_cast<int>((time & 0x1F) * 2);
  // -1 lets mktime decide whether daylight saving applies at that local time.
  local.tm_isdst = -1;
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 59) {
    return std::nullopt;
  }
  const std::time_t seconds = std::mktime(&local);
  // mktime returns -1 when the local time cannot be represented.
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return FileTimeOfUnixSeconds(static_cast<std::int64_t>(seconds));
}

std::optional<std::uint64_t> DosTimeConverter::FileTimeOf(std::uint32_t dosDateTime) {
  // Clearing the low 5 bits drops the two-second count. The cached start is that minute with
  // seconds 0.
  const std::uint32_t minute = dosDateTime & ~0x1Fu;
  if (!remembered_ || minute != minute_) {
    minute_ = minute;
    minuteStart_ = FileTimeOfDosDateTime(minute);
    remembered_ = true;
  }
  const std::uint32_t twoSeconds = dosDateTime & 0x1F;
  // A minute that failed stays cached as nothing, so later entries in it skip mktime. A count of
  // 30 or 31 would mean 60 or 62 seconds and is refused.
  if (!minuteStart_ || twoSeconds > 29) return std::nullopt;
  // Example: a count of 7 adds 14 seconds, which is 140000000 ticks.
  return *minuteStart_ + static_cast<std::uint64_t>(twoSeconds) * 2 * kTicksPerSecond;
}

FileTimes EntryFileTimes(std::string_view localExtra, std::string_view centralExtra,
                         std::uint32_t dosDateTime, DosTimeConverter& dosTimes) {
  FileTimes times = ExtendedTimestampOf(localExtra);
  // Falls back only when the record gave no time at all.
  if (!times.modified && !times.accessed && !times.created) {
    times = ExtendedTimestampOf(centralExtra);
  }
  if (!times.modified && !times.accessed && !times.created) {
    times.modified = dosTimes.FileTimeOf(dosDateTime);
  }
  // Applies whichever source supplied the modification time.
  if (!times.accessed) times.accessed = times.modified;
  return times;
}

}  // namespace tarnwick
