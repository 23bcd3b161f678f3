// Splitting and writing comma-separated tables (RFC 4180): fields separated
// by commas, records by CR LF, LF or CR; a field in double quotes may hold
// commas, line breaks and doubled quotes.
#pragma once

#include <vector>

#include "core/text/text.h"

namespace tarnwick {

struct CsvRecord {
  int row = 0;  // as a spreadsheet counts: 1 for the first record, blank lines not counted
  std::vector<Text> fields;
};

// Splits CSV bytes into records. Commas, quotes and line breaks are ASCII
// and can be neither a part of a UTF-8 sequence nor the second byte of a
// code page 936 character, so the split works on the raw bytes of either.
// Blank lines are skipped.
std::vector<CsvRecord> SplitCsvRecords(TextView bytes);

// The field as a CSV field: in double quotes, with its quotes doubled, when
// it holds a comma, a quote or a line break; as it is otherwise.
Text CsvField(TextView field);

// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates).
bool IsUtf8(TextView bytes);

inline constexpr TextView kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace tarnwick
