/*
 * Reads a batch CSV file into a table. It first settles the encoding: a UTF-8 mark, a UTF-16 mark
 * (refused), or a guess. It then splits the records and maps each header cell to a tool option,
 * and turns every later record into option/value cells in header order. A problem with the whole
 * file stops reading at once. A row's problem is stored on that row and reading goes on.
 */
#include "cli/cli_batch_table.h"

#include "cli/cli_options.h"
#include "core/text/csv_records.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

Text Trimmed(TextView text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == TextView::npos) return {};
  // Only spaces and tabs are dropped. For " \tcity ", first is 2 and last is 5, so 5 - 2 + 1 = 4
  // bytes give "city".
  return Text(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The option a header cell names, or empty.
Text OptionOfColumn(TextView header) {
  Text name = Trimmed(header);
  for (char& c : name) {
    // Only ASCII capitals are lowered; every other byte stays as it is.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (name.starts_with("--")) name.erase(0, 2);
  for (const char* option : kCliBatchColumns) {
    // Each entry of kCliBatchColumns is compared past its first two characters, so "--City" and
    // "city" both return "--city".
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

  std::vector<CsvRecord> records = SplitCsvRecords(bytes);
  if (records.empty()) {
    table.problem = "the file is empty: it needs a header row naming its columns";
    return table;
  }
  std::vector<Text> columns;
  for (const Text& header : records[0].fields) {
    const Text option = OptionOfColumn(header);
    bool lossless = true;
    const Text shown = utf8 ? Cp936FromUtf8(header, &lossless) : header;
    if (option.empty()) {
      table.problem = "unknown column \"" + shown +
                      "\" in the header row (columns: date, city, project, client, "
                      "discipline, custom, out, template)";
      return table;
    }
    // A repeat is judged on the option, not the header text, so "City" and "--city" count as the
    // same column.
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
    // A row with extra fields is marked but still read. A row with too few fields gets empty text
    // for the missing cells, so every row holds one cell per column.
    if (fields.size() > columns.size()) {
      row.problem = "has " + std::to_string(fields.size()) + " fields, the header names " +
                    std::to_string(columns.size());
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
      Text value = c < fields.size() ? fields[c] : Text();
      if (utf8) {
        bool lossless = true;
        value = Cp936FromUtf8(value, &lossless);
        // Only a row's first problem is kept, so a field-count problem outranks a conversion one.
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
