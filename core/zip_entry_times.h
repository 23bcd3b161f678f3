// The times a ZIP entry gives the file extracted from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/host_services.h"

namespace tarnwick {

// From the extended-timestamp extra field "UT" (ID 0x5455) of the local
// header, else of the central directory (which holds at most the
// modification time), else from the MS-DOS date and time (date in the high
// 16 bits). MS-DOS times carry no zone; they are read as local time of this
// machine, as the archivers that write them and other extractors do. A
// missing access time takes the modification time. Nothing is set for an
// invalid MS-DOS date.
FileTimes EntryFileTimes(std::string_view localExtra, std::string_view centralExtra,
                         std::uint32_t dosDateTime);

// The UT field's times (seconds since 1970, stored as signed 32-bit values)
// as Windows file times; unset when the field or a time is absent.
FileTimes ExtendedTimestampOf(std::string_view extraField);

// The MS-DOS date and time read as local time, as a Windows file time.
std::optional<std::uint64_t> FileTimeOfDosDateTime(std::uint32_t dosDateTime);

}  // namespace tarnwick
