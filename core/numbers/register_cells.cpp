#include "core/numbers/register_cells.h"

#include <array>

#include "core/numbers/project_register.h"
#include "core/text/csv_records.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

bool IsAscii(TextView text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The UTF-8 form of a code page 936 text that a UTF-8 cell holds exactly
// when the cell's code page 936 form is the text, or holds as a part
// exactly when the converted cell holds the text at a character's start;
// nothing when that cannot be told from the bytes. Conversion maps each
// character to one of its own, except that every character code page 936
// lacks becomes "?", and "€" becomes the single byte 0x80, which the
// program's texts take for the first of two bytes.
std::optional<Text> ExactUtf8FormOf(TextView text) {
  if (text.find('?') != TextView::npos || text.find('\x80') != TextView::npos) return std::nullopt;
  Text utf8 = Utf8FromCp936(text);
  bool lossless = false;
  if (Cp936FromUtf8(utf8, &lossless) != text || !lossless) return std::nullopt;
  return utf8;
}

// "€" in UTF-8: its one-byte code page 936 form takes the next character's
// first byte with it.
constexpr TextView kEuroSign = "\xE2\x82\xAC";

constexpr auto kColumns = static_cast<std::size_t>(kRegisterColumnCount);
// The columns the look-ups use.
constexpr std::array<std::size_t, 4> kUsedColumns = {
    static_cast<std::size_t>(kNumberColumn), static_cast<std::size_t>(kFolderNameColumn),
    static_cast<std::size_t>(kCityColumn), static_cast<std::size_t>(kProjectNameColumn)};

}  // namespace

// One pass over the records: every cell of the rows until the header
// (notes, or rows in the default columns when no header turns up), then the
// four cells of each row that the look-ups use.
class RegisterCells::Scan {
 public:
  Scan(RegisterCells& cells, bool convertEach) : cells_(cells), convertEach_(convertEach) {
    for (std::size_t column = 0; column < kColumns; ++column) {
      names_[column] =
          cells_.utf8_ ? Utf8FromCp936(kRegisterColumns[column]) : Text(kRegisterColumns[column]);
      columnAt_[column] = column;
    }
  }

  void Field(std::size_t index, TextView field) {
    if (!headerFound_) {
      const Cell cell = Keep(field);
      isHeader_ = isHeader_ || cells_.ViewOf(cell) == names_[kUsedColumns[0]];
      cells_.notes_.push_back(cell);
      return;
    }
    for (const std::size_t column : kUsedColumns) {
      if (columnAt_[column] == index) CellOf(row_, column) = Keep(field);
    }
  }

  void RecordEnd() {
    if (headerFound_) {
      cells_.rows_.push_back(row_);
      row_ = Row();
      return;
    }
    if (isHeader_) {
      PlaceColumns();
      return;
    }
    noteStarts_.push_back(recordStart_);
    recordStart_ = cells_.notes_.size();
  }

  // Without a header, the rows read so far are rows in the default columns.
  void Finish() {
    if (headerFound_) return;
    noteStarts_.push_back(cells_.notes_.size());
    for (std::size_t i = 0; i + 1 < noteStarts_.size(); ++i) {
      Row row;
      const std::size_t start = noteStarts_[i];
      const std::size_t size = noteStarts_[i + 1] - start;
      for (const std::size_t column : kUsedColumns) {
        if (column < size) CellOf(row, column) = cells_.notes_[start + column];
      }
      cells_.rows_.push_back(row);
    }
    cells_.notes_.clear();
  }

 private:
  static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);

  // The row's cell of one of kUsedColumns.
  static Cell& CellOf(Row& row, std::size_t column) {
    if (column == kUsedColumns[0]) return row.number;
    if (column == kUsedColumns[1]) return row.folderName;
    if (column == kUsedColumns[2]) return row.city;
    return row.projectName;
  }

  // The field's text as ReadRegister's cell: converted on its own where
  // the file is marked as UTF-8 but is not, the protecting formula taken off.
  Cell Keep(TextView field) {
    if (convertEach_) {
      converted_ = Cp936FromUtf8(field);
      field = converted_;
    }
    const TextView text = UnprotectedField(field, scratch_);
    const Cell cell{cells_.cells_.size(), text.size()};
    cells_.cells_.append(text);
    return cell;
  }

  // The header's names place the columns (the first cell of each name);
  // the rows before it are notes.
  void PlaceColumns() {
    headerFound_ = true;
    const std::size_t headerSize = cells_.notes_.size() - recordStart_;
    for (std::size_t column = 0; column < kColumns; ++column) {
      columnAt_[column] = kMissing;
      for (std::size_t i = 0; i < headerSize; ++i) {
        if (cells_.ViewOf(cells_.notes_[recordStart_ + i]) == names_[column]) {
          columnAt_[column] = i;
          break;
        }
      }
    }
    cells_.notes_.resize(recordStart_);
  }

  RegisterCells& cells_;
  const bool convertEach_;
  std::array<Text, kColumns> names_;  // in the cells' encoding
  std::array<std::size_t, kColumns> columnAt_{};
  bool headerFound_ = false;
  bool isHeader_ = false;                // the record being read names 项目编号
  std::size_t recordStart_ = 0;          // its first cell in notes_, before the header
  std::vector<std::size_t> noteStarts_;  // where each row before the header starts
  Row row_;
  Text converted_;
  Text scratch_;
};

RegisterCells::RegisterCells(TextView bytes) {
  // As ReadRegister reads it: a file marked as UTF-8 is converted cell by
  // cell; an unmarked one when it is well-formed UTF-8. A well-formed file
  // keeps its UTF-8, which converts character by character.
  const bool marked = bytes.starts_with(kUtf8Mark);
  if (marked) bytes.remove_prefix(kUtf8Mark.size());
  utf8_ = IsUtf8(bytes);
  cells_.reserve(bytes.size() / 2);
  Scan scan(*this, marked && !utf8_);
  WalkCsvRecords(
      bytes, [&scan](std::size_t index, TextView field) { scan.Field(index, field); },
      [&scan] { scan.RecordEnd(); });
  scan.Finish();
}

Text RegisterCells::TextOf(Cell cell) const {
  return utf8_ ? Cp936FromUtf8(ViewOf(cell)) : Text(ViewOf(cell));
}

void RegisterCells::AddNumbersOf(Cell cell, HighestNumber& highest, const Text* mustHold) const {
  const TextView text = ViewOf(cell);
  if (!utf8_ || IsAscii(text)) {
    highest.Add(text);
    return;
  }
  // A number of the series stands after (or before) the series' own text,
  // which a cell without it lacks also when converted.
  if (mustHold != nullptr && text.find(*mustHold) == TextView::npos &&
      text.find(kEuroSign) == TextView::npos) {
    return;
  }
  highest.Add(Cp936FromUtf8(text));
}

void RegisterCells::AddNumbers(HighestNumber& highest) const {
  for (const Cell& cell : notes_) highest.Add(TextOf(cell));
  const NumberSeries& series = highest.Series();
  std::optional<Text> mustHold;
  if (utf8_) {
    const Text& around = series.before.empty() ? series.after : series.before;
    if (!around.empty()) mustHold = ExactUtf8FormOf(around);
  }
  const Text* key = mustHold ? &*mustHold : nullptr;
  for (const Row& row : rows_) {
    AddNumbersOf(row.number, highest, key);
    AddNumbersOf(row.folderName, highest, key);
  }
}

std::vector<Text> RegisterCells::FolderNamesOf(TextView projectName, TextView city) const {
  std::vector<Text> folderNames;
  std::optional<Text> nameForm;
  std::optional<Text> cityForm;
  if (utf8_) {
    nameForm = ExactUtf8FormOf(projectName);
    cityForm = ExactUtf8FormOf(city);
  } else {
    nameForm = Text(projectName);
    cityForm = Text(city);
  }
  const bool compareAsTheyAre = nameForm && cityForm;
  for (const Row& row : rows_) {
    const bool same = compareAsTheyAre
                          ? ViewOf(row.projectName) == *nameForm && ViewOf(row.city) == *cityForm
                          : TextOf(row.projectName) == projectName && TextOf(row.city) == city;
    if (same) folderNames.push_back(TextOf(row.folderName));
  }
  return folderNames;
}

void RegisterCells::ForEachNumberAndFolderName(
    const std::function<bool(const Text& number, const Text& folderName)>& visit) const {
  for (const Row& row : rows_) {
    if (!visit(TextOf(row.number), TextOf(row.folderName))) return;
  }
}

}  // namespace tarnwick
