// Reading a folder's entries one at a time, where the end of the folder
// must be told apart from a failure: a share that drops in the middle of a
// folder must not pass for a folder with fewer entries.
#pragma once

#include <optional>
#include <vector>

#include "host/host_services.h"

namespace tarnwick {

enum class ListingStep { Entry, End, Failed };

// One open folder of the system, read in its own order.
class DirectoryReader {
 public:
  virtual ~DirectoryReader() = default;
  // Fills `entry` and answers Entry, or answers End or Failed.
  virtual ListingStep Next(DirectoryEntry& entry) = 0;
};

// Every entry up to the end, without "." and ".."; nothing when the reader
// fails before the end.
std::optional<std::vector<DirectoryEntry>> ReadAllEntries(DirectoryReader& reader);

}  // namespace tarnwick
