// City initials: the project city abbreviated to the upper-case first
// letters of its characters' pinyin (北京 gives BJ), and the text
// operations it rests on. Every walk steps over a two-byte character whole,
// so a trail byte is never matched or changed.
#pragma once

#include "core/text/text.h"

namespace tarnwick {

// Full-width ASCII forms (0xA3 0xA1 to 0xA3 0xFE), the ideographic space,
// ～, ☆ and ★ become their one-byte forms; other characters are copied. A
// lead byte at the very end is dropped.
Text HalfWidthOf(TextView text);

// ASCII letters a to z become A to Z; two-byte characters pass unchanged.
Text UpperCaseOf(TextView text);

// True when the piece (one or two bytes), with its spaces removed, is still
// longer than one byte and is a GB2312 level-1 or level-2 character: first
// byte 0xB0 to 0xF7, second byte 0xA1 to 0xFE.
bool IsGb2312Hanzi(TextView piece);

// Reading number `readingIndex` (1-based; below 1 counts as 1) of the
// character in the first two bytes of `character`; empty when the bytes are
// not a GB2312 character with such a reading.
Text PinyinOf(TextView character, int readingIndex);

// Replaces `trackedCity` by its half-width form, then returns its initials:
// one-byte characters as they are; where a place name of the table starts
// (the longest one), the first letters of its reading (重庆 gives CQ);
// elsewhere a GB2312 character as the first letter of its first reading;
// every other two-byte character nothing; upper-cased.
Text CityInitialsOf(Text& trackedCity);

}  // namespace tarnwick
