/*
 * Reads a batch CSV file into a table of rows, each row a list of (option, value) cells in header
 * order. ReadBatchTable picks the encoding from a UTF-8 mark, refuses UTF-16 marks, and otherwise
 * tests the bytes with IsUtf8. SplitRecords cuts the bytes into numbered records, and
 * OptionOfColumn maps each header cell to one of kCliBatchColumns. A fault in the file as a whole
 * sets table.problem and ends the read; a fault in one row goes into that row's problem and the
 * read goes on.
 */
#include "ui/cli/cli_batch_table.h"

#include "host/code_page.h"
#include "ui/cli/cli_options.h"

namespace tarnwick {
namespace {

constexpr TextView kUtf8Mark = "\xEF\xBB\xBF";

// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates).
bool IsUtf8(TextView bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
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
      // The narrowed second-byte ranges reject overlong forms (E0 80 80), surrogates (ED A0 80)
      // and anything above U+10FFFF.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the bytes fails the test.
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(bytes[i + k]);
      // Only the first continuation byte uses the narrowed range; later ones may be anything from
      // 0x80 to 0xBF.
      if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// Splits CSV bytes into records of fields. Commas, quotes and line breaks
// are ASCII and can be neither a part of a UTF-8 sequence nor the second
// byte of a code page 936 character, so the split works on the raw bytes.
struct Record {
  int row = 0;
  std::vector<Text> fields;
};

std::vector<Record> SplitRecords(TextView bytes) {
  std::vector<Record> records;
  Record record;
  Text field;
  bool quoted = false;
  bool fieldStarted = false;
  const auto endField = [&] {
    record.fields.push_back(std::move(field));
    field.clear();
    fieldStarted = false;
  };
  const auto endRecord = [&] {
    endField();
    // An empty line yields one empty field and is dropped, so it takes no row number; a line
    // holding only a comma has two fields and is kept.
    const bool blank = record.fields.size() == 1 && record.fields[0].empty();
    if (!blank) records.push_back(std::move(record));
    record = Record();
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\r' || c == '\n') {
      // CRLF counts as one break, and a lone CR ends a record too. Breaks inside quotes stay in
      // the field.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      endRecord();
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  // This closes a last record that has no line break after it.
  if (fieldStarted || !field.empty() || !record.fields.empty()) endRecord();
  // Rows as a spreadsheet numbers them: the header is row 1 and blank
  // lines are not counted.
  for (std::size_t i = 0; i < records.size(); ++i) records[i].row = static_cast<int>(i) + 1;
  return records;
}

Text Trimmed(TextView text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == TextView::npos) return {};
  return Text(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The option a header cell names, or empty.
Text OptionOfColumn(TextView header) {
  Text name = Trimmed(header);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // A header may be written with or without leading dashes and in any case, so --City and city
  // name the same column.
  if (name.starts_with("--")) name.erase(0, 2);
  for (const char* option : kCliBatchColumns) {
    if (name == option + 2) return option;
  }
  return {};
}

}  // namespace

BatchTable ReadBatchTable(const Bytes& file) {
  BatchTable table;
  TextView bytes = file;
  bool utf8 = false;
  if (bytes.starts_with(kUtf8Mark)) {
    bytes.remove_prefix(kUtf8Mark.size());
    utf8 = true;
  } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    table.problem = "the file is UTF-16: save it as CSV in UTF-8 or GBK";
    return table;
  } else {
    utf8 = IsUtf8(bytes);
  }

  std::vector<Record> records = SplitRecords(bytes);
  if (records.empty()) {
    table.problem = "the file is empty: it needs a header row naming its columns";
    return table;
  }
  std::vector<Text> columns;
  for (const Text& header : records[0].fields) {
    const Text option = OptionOfColumn(header);
    bool lossless = true;
    // The header text is converted only so that it can be shown in the message.
    const Text shown = utf8 ? Cp936FromUtf8(header, &lossless) : header;
    if (option.empty()) {
      table.problem = "unknown column \"" + shown +
                      "\" in the header row (columns: date, city, project, client, "
                      "discipline, custom, out, template)";
      return table;
    }
    for (const Text& earlier : columns) {
      if (earlier == option) {
        table.problem = "the column " + option.substr(2) + " appears twice in the header row";
        return table;
      }
    }
    columns.push_back(option);
  }

  for (std::size_t r = 1; r < records.size(); ++r) {
    BatchRow row;
    row.row = records[r].row;
    const std::vector<Text>& fields = records[r].fields;
    // Extra fields mark the row but are not read. A short row is padded with empty values, so
    // every row has one cell per column.
    if (fields.size() > columns.size()) {
      row.problem = "has " + std::to_string(fields.size()) + " fields, the header names " +
                    std::to_string(columns.size());
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
      Text value = c < fields.size() ? fields[c] : Text();
      if (utf8) {
        bool lossless = true;
        value = Cp936FromUtf8(value, &lossless);
        // Only the first problem found in a row is kept.
        if (!lossless && row.problem.empty()) {
          row.problem = "the " + columns[c].substr(2) +
                        " column holds characters that code page 936 cannot represent";
        }
      }
      row.cells.emplace_back(columns[c], std::move(value));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace tarnwick
