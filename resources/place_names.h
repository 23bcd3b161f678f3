// Chinese place names whose initials differ from the first readings of
// their characters (重庆 is chong qing, while 重 alone reads zhong first),
// each with the reading the name takes. Names are code page 936 bytes of
// GB2312 characters; a reading is lower-case syllables, one per character,
// separated by single spaces.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnwick {

struct PlaceNameMatch {
  std::size_t length = 0;  // bytes of the name; 0 when no name matched
  std::string_view reading;
};

// The longest place name of the table that `text` starts with.
PlaceNameMatch LongestPlaceNameAt(std::string_view text);

}  // namespace tarnwick
