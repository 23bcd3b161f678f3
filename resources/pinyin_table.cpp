/*
 * Looks up a character's readings in a grid of entries indexed by lead and trail byte. An entry is
 * either one syllable index or, with its top bit set, the number of a row of up to three syllable
 * indices, and syllable index 0 ends the readings.
 */
#include "resources/pinyin_table.h"

#include <cstdint>

namespace tarnwick {
namespace {

#include "resources/pinyin_table.inc"

constexpr int kCellsPerRow = kPinyinLastCell - kPinyinFirstCell + 1;
constexpr std::uint16_t kSeveralFlag = 0x8000;

static_assert(sizeof(kEntries) / sizeof(kEntries[0]) ==
              (kPinyinLastRow - kPinyinFirstRow + 1) * kCellsPerRow);

// The table entry of a character, or 0 (no reading) outside the table.
std::uint16_t EntryOf(unsigned char lead, unsigned char trail) {
  if (lead < kPinyinFirstRow || lead > kPinyinLastRow) return 0;
  if (trail < kPinyinFirstCell || trail > kPinyinLastCell) return 0;
  // Row-major order: lead 0xB1 with trail 0xA2 gives 1 * 94 + 1 = 95, because kCellsPerRow is 0xFE
  // - 0xA1 + 1 = 94.
  return kEntries[(lead - kPinyinFirstRow) * kCellsPerRow + (trail - kPinyinFirstCell)];
}

std::uint16_t SyllableAt(std::uint16_t entry, int position) {
  // A single reading exists only at position 0; every other position reads as index 0.
  if ((entry & kSeveralFlag) == 0) return position == 0 ? entry : 0;
  return kSeveralReadings[entry & ~kSeveralFlag][position];
}

}  // namespace

int PinyinReadingCount(unsigned char lead, unsigned char trail) {
  const std::uint16_t entry = EntryOf(lead, trail);
  int count = 0;
  while (count < kMaxPinyinReadings && SyllableAt(entry, count) != 0) ++count;
  return count;
}

std::string_view PinyinReadingAt(unsigned char lead, unsigned char trail, int position) {
  if (position < 0 || position >= kMaxPinyinReadings) return {};
  return kSyllables[SyllableAt(EntryOf(lead, trail), position)];
}

}  // namespace tarnwick
