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

// Walks CSV bytes as SplitCsvRecords splits them, keeping nothing: calls
// `field(index, text)` for each field of a record (0-based), then
// `recordEnd()`; a blank line makes no call. `text` lasts until the next
// call: a field without doubled quotes is a view of the bytes themselves.
template <typename FieldVisitor, typename RecordEndVisitor>
void WalkCsvRecords(TextView bytes, FieldVisitor&& field, RecordEndVisitor&& recordEnd);

// The field as a CSV field: in double quotes, with its quotes doubled, when
// it holds a comma, a quote or a line break; as it is otherwise.
Text CsvField(TextView field);

// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates).
bool IsUtf8(TextView bytes);

inline constexpr TextView kUtf8Mark = "\xEF\xBB\xBF";

namespace csv_detail {

inline bool EndsField(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Where the unquoted text from `from` ends: at a comma, a line break or the end.
inline std::size_t FieldEnd(TextView bytes, std::size_t from) {
  while (from < bytes.size() && !EndsField(bytes[from])) ++from;
  return from;
}

}  // namespace csv_detail

template <typename FieldVisitor, typename RecordEndVisitor>
void WalkCsvRecords(TextView bytes, FieldVisitor&& field, RecordEndVisitor&& recordEnd) {
  Text unquoted;  // a field whose quotes had to be taken out
  std::size_t index = 0;
  std::size_t at = 0;
  while (true) {
    TextView text;
    if (at < bytes.size() && bytes[at] == '"') {
      // Quoted: up to the quote that is not doubled (or the end), then,
      // as written, whatever follows up to the field's end.
      unquoted.clear();
      bool copied = false;
      std::size_t start = ++at;
      TextView inside;
      while (true) {
        const std::size_t quote = bytes.find('"', at);
        if (quote == TextView::npos) {
          inside = bytes.substr(start);
          at = bytes.size();
          break;
        }
        if (quote + 1 < bytes.size() && bytes[quote + 1] == '"') {
          unquoted.append(bytes.substr(start, quote + 1 - start));
          copied = true;
          at = start = quote + 2;
          continue;
        }
        inside = bytes.substr(start, quote - start);
        at = quote + 1;
        break;
      }
      const std::size_t end = csv_detail::FieldEnd(bytes, at);
      if (!copied && end == at) {
        text = inside;
      } else {
        unquoted.append(inside);
        unquoted.append(bytes.substr(at, end - at));
        text = unquoted;
      }
      at = end;
    } else {
      const std::size_t end = csv_detail::FieldEnd(bytes, at);
      text = bytes.substr(at, end - at);
      at = end;
    }
    const bool last = at >= bytes.size();
    if (!last && bytes[at] == ',') {
      field(index++, text);
      ++at;
      continue;
    }
    // The record ends here; a lone empty field is a blank line.
    if (index > 0 || !text.empty()) {
      field(index, text);
      recordEnd();
    }
    if (last) return;
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
    ++at;
    index = 0;
  }
}

}  // namespace tarnwick
