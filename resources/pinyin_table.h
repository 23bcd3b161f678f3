// Pinyin readings of the GB2312 Chinese characters: the 3755 of level 1
// (rows 0xB0 to 0xD7) and the 3008 of level 2 (rows 0xD8 to 0xF7), keyed by
// their two bytes. A character has no reading, one, or up to three; a
// reading is lower-case ASCII with no tone, u-umlaut written u.
#pragma once

#include <string_view>

namespace tarnwick {

inline constexpr unsigned char kPinyinFirstRow = 0xB0;
inline constexpr unsigned char kPinyinLastRow = 0xF7;
inline constexpr unsigned char kPinyinFirstCell = 0xA1;
inline constexpr unsigned char kPinyinLastCell = 0xFE;
inline constexpr int kMaxPinyinReadings = 3;

// Number of readings of the character with these bytes; 0 outside the table.
int PinyinReadingCount(unsigned char lead, unsigned char trail);

// The reading at 0-based `position` in the table's order; empty outside the
// table or past the character's last reading.
std::string_view PinyinReadingAt(unsigned char lead, unsigned char trail, int position);

}  // namespace tarnwick
