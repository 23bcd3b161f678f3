// Feeds random bytes to the city text operations. The input buffer has
// exactly the fuzzer's length, so a read past a lone lead byte at the end is
// caught by AddressSanitizer; the checks below abort on a broken property.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/naming/city_initials.h"

namespace {

using tarnwick::Text;
using tarnwick::TextView;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsHigh(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView text(reinterpret_cast<const char*>(data), size);

  const Text halfWidth = tarnwick::HalfWidthOf(text);
  Require(halfWidth.size() <= text.size());
  Require(tarnwick::HalfWidthOf(halfWidth) == halfWidth);

  // Upper-casing changes only one-byte letters and keeps every character's
  // bytes where they were.
  const Text upper = tarnwick::UpperCaseOf(text);
  Require(upper.size() == text.size());
  tarnwick::ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    if (length == 2) Require(upper.compare(index, 2, text.substr(index, 2)) == 0);
  });

  // Every piece the walk of the initials can meet, including a lone lead byte.
  for (std::size_t i = 0; i < text.size(); i += tarnwick::CharacterLengthAt(text, i)) {
    const TextView piece = text.substr(i, 2);
    const bool hanzi = tarnwick::IsGb2312Hanzi(piece);
    const int readingIndex = static_cast<int>(static_cast<std::int8_t>(data[i]));
    const Text reading = tarnwick::PinyinOf(piece, readingIndex);
    Require(reading.empty() || hanzi);
    for (char c : reading) Require(c >= 'a' && c <= 'z');
  }

  Text trackedCity(text);
  const Text initials = tarnwick::CityInitialsOf(trackedCity);
  Require(trackedCity == halfWidth);
  Require(initials.size() <= trackedCity.size());
  for (char c : initials) Require(!IsHigh(c) && !(c >= 'a' && c <= 'z'));
  const Text again = tarnwick::CityInitialsOf(trackedCity);
  Require(again == initials && trackedCity == halfWidth);
  return 0;
}
