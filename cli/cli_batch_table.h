// The table of a batch run: a CSV file (UTF-8, with or without a byte-order
// mark, or code page 936) whose header row names options of the tool and
// whose every further row is one project.
#pragma once

#include <utility>
#include <vector>

#include "core/text/text.h"
#include "host/host_services.h"

namespace tarnwick {

struct BatchRow {
  int row = 0;  // as a spreadsheet counts: the header is row 1
  // Option name ("--city") and the cell's text, in the header's order.
  std::vector<std::pair<Text, Text>> cells;
  Text problem;  // why the row cannot be used, or empty
};

struct BatchTable {
  std::vector<BatchRow> rows;
  Text problem;  // why the file cannot be used at all, or empty
};

// Reads the table from the file's bytes. Fields are separated by commas;
// a field in double quotes may hold commas, line breaks and doubled quotes.
// Header names are the batch columns' option names without their dashes
// (case ignored, surrounding blanks dropped). Blank lines are skipped.
BatchTable ReadBatchTable(const Bytes& file);

}  // namespace tarnwick
