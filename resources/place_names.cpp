#include "resources/place_names.h"

#include <algorithm>
#include <iterator>

namespace tarnwick {
namespace {

struct PlaceName {
  std::string_view name;
  std::string_view reading;
};

#include "resources/place_names.inc"

constexpr bool IsSortedAndUnique() {
  return std::adjacent_find(std::begin(kPlaceNames), std::end(kPlaceNames),
                            [](const PlaceName& a, const PlaceName& b) {
                              return a.name >= b.name;
                            }) == std::end(kPlaceNames);
}
static_assert(IsSortedAndUnique(), "the lookup below needs the names sorted by their bytes");

constexpr std::size_t kCharacterBytes = 2;

}  // namespace

PlaceNameMatch LongestPlaceNameAt(std::string_view text) {
  if (text.size() < kCharacterBytes) return {};
  // Every name that `text` starts with sorts at or before `text`, and a
  // longer such name after a shorter one; so the first one met walking back
  // from the end of the names at or before `text` is the longest. The walk
  // ends with the names of the same first character.
  const std::string_view firstCharacter = text.substr(0, kCharacterBytes);
  auto it = std::upper_bound(std::begin(kPlaceNames), std::end(kPlaceNames), text,
                             [](std::string_view t, const PlaceName& p) { return t < p.name; });
  while (it != std::begin(kPlaceNames)) {
    --it;
    if (it->name.substr(0, kCharacterBytes) != firstCharacter) break;
    if (text.starts_with(it->name)) return {it->name.size(), it->reading};
  }
  return {};
}

}  // namespace tarnwick
