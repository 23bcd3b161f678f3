/*
 * Drains a DirectoryReader entry by entry into a vector, skipping "." and "..", and throws away
 * everything gathered when the reader fails.
 */
#include "host/directory_listing.h"

namespace tarnwick {

std::optional<std::vector<DirectoryEntry>> ReadAllEntries(DirectoryReader& reader) {
  std::vector<DirectoryEntry> entries;
  for (;;) {
    DirectoryEntry entry;
    // A failure after some entries still gives nothing, so that a partial folder never passes for
    // the whole one.
    switch (reader.Next(entry)) {
      case ListingStep::End:
        return entries;
      case ListingStep::Failed:
        return std::nullopt;
      case ListingStep::Entry:
        if (entry.name != "." && entry.name != "..") entries.push_back(std::move(entry));
        break;
    }
  }
}

}  // namespace tarnwick
