// The times a ZIP entry gives the file extracted from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/file_host.h"

namespace tarnwick {

// The MS-DOS date and time (date in the high 16 bits) read as local time,
// as a Windows file time; nothing for an invalid date or time.
std::optional<std::uint64_t> FileTimeOfDosDateTime(std::uint32_t dosDateTime);

// FileTimeOfDosDateTime for the entries of one archive. It remembers the
// last minute converted: entries often share it, and the C library looks at
// the zone file on every conversion. Zone rules change at whole minutes.
class DosTimeConverter {
 public:
  std::optional<std::uint64_t> FileTimeOf(std::uint32_t dosDateTime);

 private:
  std::uint32_t minute_ = 0;  // dosDateTime without its seconds
  std::optional<std::uint64_t> minuteStart_;
  bool remembered_ = false;
};

// From the extended-timestamp extra field "UT" (ID 0x5455) of the local
// header, else of the central directory (which holds at most the
// modification time), else from the MS-DOS date and time (date in the high
// 16 bits). MS-DOS times carry no zone; they are read as local time of this
// machine, as the archivers that write them and other extractors do. A
// missing access time takes the modification time. Nothing is set for an
// invalid MS-DOS date.
FileTimes EntryFileTimes(std::string_view localExtra, std::string_view centralExtra,
                         std::uint32_t dosDateTime, DosTimeConverter& dosTimes);

// The UT field's times (seconds since 1970, stored as signed 32-bit values)
// as Windows file times; unset when the field or a time is absent.
FileTimes ExtendedTimestampOf(std::string_view extraField);

}  // namespace tarnwick
