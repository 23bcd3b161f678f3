/*
 * Code page 936 search, replace and number reading: CharacterLengthAt says where each character
 * ends, and every scan here steps by it, so nothing starts on the second byte of a two-byte
 * character.
 */
#include "core/text/text.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tarnwick {

std::size_t CharacterLengthAt(TextView text, std::size_t index) {
  // A lead byte in the last position has no second byte, so it counts alone.
  if (IsLeadByte(static_cast<unsigned char>(text[index])) && index + 1 < text.size()) return 2;
  return 1;
}

std::size_t FindInText(TextView text, TextView pattern, std::size_t from) {
  if (pattern.empty()) return TextView::npos;
  // Stepping by character is what keeps a match from starting inside a two-byte character; a
  // pattern running past the end fails the compare.
  for (std::size_t i = from; i < text.size(); i += CharacterLengthAt(text, i)) {
    if (text.compare(i, pattern.size(), pattern) == 0) return i;
  }
  return TextView::npos;
}

Text ReplaceAll(TextView text, TextView pattern, TextView replacement) {
  if (text.empty() || pattern.empty()) return Text(text);
  Text result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // ReplaceAll("aaa", "aa", "b") gives "ba": after a match the scan resumes past it, and the
    // last "a" is copied as it stands.
    if (text.compare(i, pattern.size(), pattern) == 0) {
      result.append(replacement);
      i += pattern.size();
      continue;
    }
    const std::size_t length = CharacterLengthAt(text, i);
    result.append(text.substr(i, length));
    i += length;
  }
  return result;
}

namespace {

// The one-byte form of the character at `index`, or 0 when it has none.
char NarrowCharacterAt(TextView text, std::size_t index, std::size_t length) {
  if (length == 1) return text[index];
  const auto lead = static_cast<unsigned char>(text[index]);
  const auto trail = static_cast<unsigned char>(text[index + 1]);
  if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) return static_cast<char>(trail - 0x80);
  if (lead == 0xA1 && trail == 0xA1) return ' ';
  return 0;
}

}  // namespace

std::int32_t TextToNumber(TextView text) {
  std::string narrow;
  ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    const char c = NarrowCharacterAt(text, index, length);
    // A character with no one-byte form becomes 0x01, which stops the number scan yet keeps one
    // byte per character.
    narrow.push_back(c == 0 ? '\x01' : c);
  });
  std::size_t i = 0;
  while (i < narrow.size() && (narrow[i] == ' ' || narrow[i] == '\t')) ++i;
  // Longest leading decimal number: sign, digits, point, digits, exponent.
  const std::size_t start = i;
  if (i < narrow.size() && (narrow[i] == '+' || narrow[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < narrow.size() && narrow[i] >= '0' && narrow[i] <= '9') ++i, ++digits;
  if (i < narrow.size() && narrow[i] == '.') {
    ++i;
    while (i < narrow.size() && narrow[i] >= '0' && narrow[i] <= '9') ++i, ++digits;
  }
  // Digits count on both sides of the point, so "-", "." and "+." give 0, while "5." and ".5" are
  // numbers.
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < narrow.size() && (narrow[i] == 'e' || narrow[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < narrow.size() && (narrow[j] == '+' || narrow[j] == '-')) ++j;
    const std::size_t exponentStart = j;
    while (j < narrow.size() && narrow[j] >= '0' && narrow[j] <= '9') ++j;
    // An exponent is taken only with digits after it: "3e" and "3e+" read as 3.
    if (j > exponentStart) end = j;
  }
  const std::string number = narrow.substr(start, end - start);
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isnan(value)) return 0;
  const double truncated = std::trunc(value);
  // Out-of-range values wrap like a 32-bit truncation of the 64-bit integer.
  if (truncated >= 9.2e18 || truncated <= -9.2e18) return 0;
  // Keeps the low 32 bits: 4294967297 gives 1, 3000000000 gives -1294967296.
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::int64_t>(truncated)));
}

Text NumberToText(std::int64_t number) { return std::to_string(number); }

}  // namespace tarnwick
