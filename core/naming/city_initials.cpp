/*
 * Turns a code page 936 city name into upper-case Latin initials. CityInitialsOf first rewrites
 * the caller's string to its half-width form, then walks it. Single bytes pass through. At a lead
 * byte, the longest known place name gives one letter per syllable of its reading; otherwise a
 * character in the pinyin table's range gives the first letter of its first reading.
 */
#include "core/naming/city_initials.h"

#include "resources/pinyin_table.h"
#include "resources/place_names.h"

namespace tarnwick {
namespace {

constexpr unsigned char kFullWidthLead = 0xA3;
constexpr unsigned char kSymbolLead = 0xA1;
constexpr unsigned char kIdeographicSpaceTrail = 0xA1;

unsigned char ByteAt(TextView text, std::size_t index) {
  return static_cast<unsigned char>(text[index]);
}

// The one-byte form of a two-byte character, or 0 when it has none.
char HalfWidthCharacter(unsigned char lead, unsigned char trail) {
  // Full-width characters map by taking 0x80 off the trail byte, so trail 0xC1 gives 0x41, "A".
  if (lead == kFullWidthLead && trail >= 0xA1 && trail <= 0xFE) {
    return static_cast<char>(trail - 0x80);
  }
  if (lead != kSymbolLead) return 0;
  switch (trail) {
    case kIdeographicSpaceTrail:
      return ' ';
    case 0xAB:  // ～
      return '~';
    case 0xEE:  // ☆
    case 0xEF:  // ★
      return '*';
    default:
      return 0;
  }
}

bool IsIdeographicSpace(TextView text, std::size_t index) {
  return ByteAt(text, index) == kSymbolLead && ByteAt(text, index + 1) == kIdeographicSpaceTrail;
}

// Length of the text once ASCII spaces, ideographic spaces and a lead byte
// at the end are removed.
std::size_t LengthWithoutSpaces(TextView text) {
  std::size_t length = 0;
  ForEachCharacter(text, [&](std::size_t index, std::size_t characterLength) {
    if (characterLength == 1) {
      // A one-byte step that is a lead byte is a cut character at the end and is not counted.
      if (!IsLeadByte(ByteAt(text, index)) && text[index] != ' ') ++length;
    } else if (!IsIdeographicSpace(text, index)) {
      length += 2;
    }
  });
  return length;
}

// The first letter of each syllable of a place name's reading.
void AppendSyllableInitials(std::string_view reading, Text& initials) {
  bool atSyllableStart = true;
  for (const char c : reading) {
    // Takes the first character and each one after a space, so the reading "xi an" adds "xa".
    if (atSyllableStart) initials.push_back(c);
    atSyllableStart = c == ' ';
  }
}

}  // namespace

Text HalfWidthOf(TextView text) {
  Text result;
  result.reserve(text.size());
  ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    if (length == 1) {
      // A lone lead byte, as at the end of a cut text, is dropped.
      if (!IsLeadByte(ByteAt(text, index))) result.push_back(text[index]);
      return;
    }
    const char narrow = HalfWidthCharacter(ByteAt(text, index), ByteAt(text, index + 1));
    if (narrow != 0) {
      result.push_back(narrow);
    } else {
      result.append(text.substr(index, 2));
    }
  });
  return result;
}

Text UpperCaseOf(TextView text) {
  Text result(text);
  ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    // Only one-byte characters change, so a trail byte in the 'a'..'z' range inside a two-byte
    // character is left alone.
    if (length == 1 && result[index] >= 'a' && result[index] <= 'z') {
      result[index] = static_cast<char>(result[index] - ('a' - 'A'));
    }
  });
  return result;
}

bool IsGb2312Hanzi(TextView piece) {
  // An ideographic space or a cut lead byte counts at most one byte here and is rejected before
  // its bytes are read.
  if (LengthWithoutSpaces(piece) <= 1) return false;
  const unsigned char lead = ByteAt(piece, 0);
  const unsigned char trail = ByteAt(piece, 1);
  return lead >= kPinyinFirstRow && lead <= kPinyinLastRow && trail >= kPinyinFirstCell &&
         trail <= kPinyinLastCell;
}

Text PinyinOf(TextView character, int readingIndex) {
  if (character.size() < 2) return {};
  // Counts from 1, so 0, a negative number and 1 all pick position 0, and 2 picks position 1.
  const int position = readingIndex < 1 ? 0 : readingIndex - 1;
  return Text(PinyinReadingAt(ByteAt(character, 0), ByteAt(character, 1), position));
}

Text CityInitialsOf(Text& trackedCity) {
  // The caller's string is replaced by its half-width form, so it holds the same text the initials
  // came from.
  trackedCity = HalfWidthOf(trackedCity);
  const Text& city = trackedCity;
  Text initials;
  for (std::size_t i = 0; i < city.size();) {
    if (!IsLeadByte(ByteAt(city, i))) {
      initials.push_back(city[i]);
      ++i;
      continue;
    }
    const PlaceNameMatch place = LongestPlaceNameAt(TextView(city).substr(i));
    if (place.length != 0) {
      AppendSyllableInitials(place.reading, initials);
      i += place.length;
      continue;
    }
    const TextView piece = TextView(city).substr(i, 2);
    // Two-byte characters outside the table's range, or with no reading, add nothing but are still
    // stepped over.
    if (IsGb2312Hanzi(piece)) {
      const Text reading = PinyinOf(piece, 1);
      if (!reading.empty()) initials.push_back(reading.front());
    }
    i += 2;
  }
  return UpperCaseOf(initials);
}

}  // namespace tarnwick
