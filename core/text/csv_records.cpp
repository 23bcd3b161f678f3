/*
 * Checks that bytes are well-formed UTF-8, splits CSV text into numbered records through
 * WalkCsvRecords, and quotes a single field for writing.
 */
#include "core/text/csv_records.h"

#include <cstdint>
#include <cstring>

namespace tarnwick {

bool IsUtf8(TextView bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // Eight ASCII bytes at a time: most of a register is ASCII.
    std::uint64_t eight = 0;
    if (i + sizeof eight <= bytes.size()) {
      std::memcpy(&eight, bytes.data() + i, sizeof eight);
      // Any set high bit means a non-ASCII byte among the eight, which the code below then checks
      // byte by byte.
      if ((eight & 0x8080808080808080ULL) == 0) {
        i += sizeof eight;
        continue;
      }
    }
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 with a second byte below A0 is overlong, ED above 9F would encode a surrogate, F0 below
      // 90 is overlong, and F4 above 8F exceeds U+10FFFF.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the bytes fails.
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(bytes[i + k]);
      if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

std::vector<CsvRecord> SplitCsvRecords(TextView bytes) {
  std::vector<CsvRecord> records;
  CsvRecord record;
  WalkCsvRecords(
      bytes, [&](std::size_t, TextView field) { record.fields.emplace_back(field); },
      [&] {
        // Rows count records from 1, not lines of text.
        record.row = static_cast<int>(records.size()) + 1;
        records.push_back(std::move(record));
        // Reset after the move, since a moved-from record's state is unspecified.
        record = CsvRecord();
      });
  return records;
}

Text CsvField(TextView field) {
  // Example: a"b becomes "a""b", while text without a comma, quote, CR or LF is returned unquoted.
  if (field.find_first_of(",\"\r\n") == TextView::npos) return Text(field);
  Text quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace tarnwick
