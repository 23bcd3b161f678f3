// Text: a byte string in code page 936 (GBK). A byte of 0x80 or more starts a
// two-byte character; positions are 0-based byte positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

using Text = std::string;
using TextView = std::string_view;

// True when the byte starts a two-byte character.
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x80; }

// Length in bytes of the character starting at `index` (0-based): 1 for a
// single byte, 2 for a two-byte character, 1 for a lone lead byte at the end.
std::size_t CharacterLengthAt(TextView text, std::size_t index);

// Calls `visit(index, length)` for every character of the text in order.
template <typename Visitor>
void ForEachCharacter(TextView text, Visitor&& visit) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharacterLengthAt(text, i);
    visit(i, length);
    i += length;
  }
}

// Position of the first occurrence of `pattern` that starts at a character
// boundary at or after `from`, or npos when there is none (also for an
// empty pattern). A match is never tried at the second byte of a
// character; `from` itself is taken as a character boundary.
std::size_t FindInText(TextView text, TextView pattern, std::size_t from = 0);

// Replaces every occurrence of `pattern` that starts at a character boundary
// by `replacement`, scanning left to right; inserted text is not scanned
// again. An empty text or an empty pattern leaves the text unchanged.
Text ReplaceAll(TextView text, TextView pattern, TextView replacement);

// Number conversion of the settings file: full-width ASCII forms and the
// ideographic space count as their one-byte forms, leading blanks are
// skipped, the longest leading decimal number (sign, digits, point,
// exponent) is taken and truncated toward zero to 32 bits; 0 when there is
// no number.
std::int32_t TextToNumber(TextView text);

// Signed decimal text of a number.
Text NumberToText(std::int64_t number);

}  // namespace tarnwick
