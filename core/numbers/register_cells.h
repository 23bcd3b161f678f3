// The cells of a project register (项目台账.csv) that project numbers and
// similar projects are looked up in, read in one pass over the file: the
// number, folder-name, city and project-name cells of each row below the
// header, and every cell of a note above it, placed as ReadRegister places
// them. A look-up gives what it would give on ReadRegister's table.
//
// The cells stay in the file's own encoding. A register in UTF-8 (the
// program writes it so) is converted to code page 936 only where a look-up
// cannot tell without: a cell that may hold a number of the series, a
// project found. Converting every cell of a register of thousands of rows
// costs more than everything else a look at the output folder does.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/numbers/number_format.h"
#include "core/text/text.h"

namespace tarnwick {

class RegisterCells {
 public:
  // No register, or an empty one.
  RegisterCells() = default;
  explicit RegisterCells(TextView bytes);

  // Shows the register's numbers of the highest's series to it: those in
  // the number and folder-name cells of its rows, and in every cell of a
  // note above the header.
  void AddNumbers(HighestNumber& highest) const;

  // The folder names of the rows whose project name and city are these,
  // in the rows' order (empty ones too).
  std::vector<Text> FolderNamesOf(TextView projectName, TextView city) const;

  // Calls `visit(number, folderName)` for each row, in order, as code page
  // 936 texts, until it returns false.
  void ForEachNumberAndFolderName(
      const std::function<bool(const Text& number, const Text& folderName)>& visit) const;

  std::size_t RowCount() const { return rows_.size(); }

 private:
  struct Cell {
    std::size_t at = 0;  // in cells_
    std::size_t size = 0;
  };
  struct Row {
    Cell number;
    Cell folderName;
    Cell city;
    Cell projectName;
  };
  class Scan;

  TextView ViewOf(Cell cell) const { return TextView(cells_).substr(cell.at, cell.size); }
  // The cell as a code page 936 text.
  Text TextOf(Cell cell) const;
  void AddNumbersOf(Cell cell, HighestNumber& highest, const Text* mustHold) const;

  bool utf8_ = false;  // the cells are well-formed UTF-8, else code page 936
  Text cells_;         // every kept cell's text, one after the other
  std::vector<Cell> notes_;
  std::vector<Row> rows_;
};

}  // namespace tarnwick
