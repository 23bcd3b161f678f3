/*
 * Builds the bytes that append one row to the register, and reads the register back into a table.
 * LineOf joins the cells as CSV fields and protects those Excel would convert. RegisterAppendBytes
 * adds the mark and header to an empty file, and otherwise follows the file's encoding.
 * ReadRegister undoes both steps: it converts UTF-8 fields to code page 936, takes protecting
 * formulas off, and uses the first row naming 项目编号 to place the columns.
 */
#include "core/numbers/project_register.h"

#include "core/naming/name_check.h"
#include "core/text/csv_records.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

constexpr TextView kLineBreak = "\r\n";
// Excel's formulas hold texts of at most 255 characters.
constexpr std::size_t kMaxFormulaText = 255;

// True when Excel may read the text as something other than text: a
// formula, or a number, date, time, percentage or amount.
bool ExcelWouldConvert(TextView text) {
  if (text.empty()) return false;
  // A leading "=", "+", "-", "@", tab or CR lets Excel read the field as a formula, whatever
  // follows.
  if (TextView("=+-@\t\r").find(text.front()) != TextView::npos) return true;
  bool digit = false;
  // Otherwise the text converts only if it is all digits and number punctuation, with at least one
  // digit. "001" and "3.5%" convert; "2026-015" and "e" do not pass this test.
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (TextView(" ./:,%$eE()").find(c) == TextView::npos) {
      return false;
    }
  }
  return digit;
}

Text ProtectedField(TextView text, bool always) {
  if (text.empty() || (!always && !ExcelWouldConvert(text))) return Text(text);
  // A text longer than 255 UTF-16 units cannot go in a formula string, so it gets a leading
  // apostrophe instead.
  if (Utf16LengthOf(text) > kMaxFormulaText) {
    // Built in pieces: GCC 12 takes "'" + Text for an overlapping copy.
    Text quoted = "'";
    quoted += text;
    return quoted;
  }
  // Quotes are doubled inside the formula: a"b becomes ="a""b", which UnprotectedField reverses.
  Text formula = "=\"";
  for (const char c : text) {
    if (c == '"') formula += '"';
    formula += c;
  }
  return formula + "\"";
}

std::array<Text, kRegisterColumnCount> CellsOf(const RegisterRow& row) {
  return {row.number,      row.folderName, row.creationDate,   row.city,
          row.projectName, row.clientName, row.disciplineName, row.customCharacters,
          row.folderPath,  row.userName,   row.computerName,   row.creationTime};
}

constexpr int kCreationDateColumn = 2;
constexpr int kCreationTimeColumn = 11;

Text LineOf(const std::array<Text, kRegisterColumnCount>& cells, bool protect) {
  Text line;
  for (int column = 0; column < kRegisterColumnCount; ++column) {
    if (column > 0) line += ',';
    // The date and time columns stay unprotected. The number column is protected even when Excel
    // would leave it alone.
    const bool dateColumn = column == kCreationDateColumn || column == kCreationTimeColumn;
    const Text& cell = cells[static_cast<std::size_t>(column)];
    line += CsvField(protect && !dateColumn ? ProtectedField(cell, column == kNumberColumn) : cell);
  }
  return line + Text(kLineBreak);
}

}  // namespace

Text RegisterAppendBytes(TextView existing, const RegisterRow& row) {
  const Text line = LineOf(CellsOf(row), true);
  const bool marked = existing.starts_with(kUtf8Mark);
  // An empty file, or one holding only the mark, gets the header row first. The mark is added only
  // when it is missing, and the header itself is never protected.
  if (existing.empty() || existing == kUtf8Mark) {
    std::array<Text, kRegisterColumnCount> header;
    for (int column = 0; column < kRegisterColumnCount; ++column) {
      header[static_cast<std::size_t>(column)] = kRegisterColumns[static_cast<std::size_t>(column)];
    }
    return (existing.empty() ? Text(kUtf8Mark) : Text()) + Utf8FromCp936(LineOf(header, false)) +
           Utf8FromCp936(line);
  }
  // Otherwise the row follows the file: UTF-8 when the file is marked or is well-formed UTF-8,
  // else code page 936, which the row's texts already are.
  const bool utf8 = marked || IsUtf8(existing);
  Text bytes;
  if (!existing.ends_with('\n') && !existing.ends_with('\r')) bytes += kLineBreak;
  return bytes + (utf8 ? Utf8FromCp936(line) : line);
}

TextView UnprotectedField(TextView field, Text& scratch) {
  // Only a field shaped ="..." is taken apart. A bare =" of two bytes is left as it is.
  if (field.size() < 3 || !field.starts_with("=\"") || !field.ends_with('"')) return field;
  const TextView inside = field.substr(2, field.size() - 3);
  if (inside.find('"') == TextView::npos) return inside;
  scratch.clear();
  for (std::size_t i = 0; i < inside.size(); ++i) {
    // Every quote inside must be doubled: ="a""b" gives a"b, while ="a"b" is returned whole.
    if (inside[i] == '"') {
      if (i + 1 >= inside.size() || inside[i + 1] != '"') return field;  // not our formula
      ++i;
    }
    scratch += inside[i];
  }
  return scratch;
}

// `columnAt` gives where a column stands in a row. A column missing from the header, or one beyond
// a short row, reads as the shared empty text.
const Text& RegisterTable::Cell(const std::vector<Text>& row, int column) const {
  static const Text kNothing;
  const int at = columnAt[static_cast<std::size_t>(column)];
  return at < 0 || static_cast<std::size_t>(at) >= row.size() ? kNothing
                                                              : row[static_cast<std::size_t>(at)];
}

RegisterTable ReadRegister(TextView bytes) {
  // One encoding is chosen for the whole file: the mark, or else well-formed UTF-8.
  bool utf8 = bytes.starts_with(kUtf8Mark);
  if (utf8) {
    bytes.remove_prefix(kUtf8Mark.size());
  } else {
    utf8 = IsUtf8(bytes);
  }
  RegisterTable table;
  // Without a header, the columns keep their default order.
  for (int column = 0; column < kRegisterColumnCount; ++column) {
    table.columnAt[static_cast<std::size_t>(column)] = column;
  }
  bool headerFound = false;
  Text scratch;
  for (CsvRecord& record : SplitCsvRecords(bytes)) {
    std::vector<Text> cells;
    cells.reserve(record.fields.size());
    for (Text& field : record.fields) {
      if (utf8) field = Cp936FromUtf8(field);
      cells.emplace_back(UnprotectedField(field, scratch));
    }
    if (!headerFound) {
      bool isHeader = false;
      // A record is the header when any of its cells is 项目编号, not only its first cell.
      for (const Text& cell : cells) isHeader = isHeader || cell == kRegisterColumns[0];
      if (isHeader) {
        headerFound = true;
        // Rows read before the header stay in `rows` and are counted as notes.
        table.rowsAboveHeader = table.rows.size();
        for (int column = 0; column < kRegisterColumnCount; ++column) {
          // Each column takes the first header cell bearing its name. A name that is not found
          // leaves -1.
          int& at = table.columnAt[static_cast<std::size_t>(column)];
          at = -1;
          for (std::size_t i = 0; i < cells.size() && at < 0; ++i) {
            if (cells[i] == kRegisterColumns[static_cast<std::size_t>(column)]) {
              at = static_cast<int>(i);
            }
          }
        }
        // The header row itself is not kept. A later row that names 项目编号 again is read as an
        // ordinary row.
        continue;
      }
    }
    table.rows.push_back(std::move(cells));
  }
  return table;
}

}  // namespace tarnwick
