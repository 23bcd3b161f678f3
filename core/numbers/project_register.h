// The project register (项目台账.csv) in an output folder: one row per
// project created there. It is a CSV file for Excel: UTF-8 with a
// byte-order mark, CR LF, fields quoted as RFC 4180 says. Rows are only
// ever appended, whole; rows that are not ours (a user's notes) stay as
// they are and are read with the rest.
#pragma once

#include <array>
#include <vector>

#include "core/numbers/number_format.h"
#include "core/text/text.h"

namespace tarnwick {

inline constexpr char kRegisterFileName[] = "项目台账.csv";

inline constexpr int kRegisterColumnCount = 12;
inline constexpr std::array<const char*, kRegisterColumnCount> kRegisterColumns = {
    "项目编号", "文件夹名称", "创建日期", "项目城市", "项目名称", "甲方名称",
    "专业名称", "自定字符",   "完整路径", "创建人",   "计算机",   "创建时间",
};

// One project, as code page 936 texts.
struct RegisterRow {
  Text number;  // empty for a project whose name holds no number
  Text folderName;
  Text creationDate;  // YYYY-MM-DD
  Text city;
  Text projectName;
  Text clientName;
  Text disciplineName;
  Text customCharacters;
  Text folderPath;
  Text userName;
  Text computerName;
  Text creationTime;  // local time, YYYY-MM-DD HH:MM:SS
};

// The bytes to append to a register that holds `existing` (empty: a new or
// empty file) for one row, in the file's own encoding: a new file gets the
// byte-order mark and the header row first; a file that a program saved
// in code page 936 gets the row in code page 936; a file whose last line
// has no line break gets one first, so that the row stands on its own.
//
// Excel turns some texts into numbers, dates or formulas as it opens a
// CSV file ("2026-015" may become a date, "001" becomes 1, "=..." is
// run). Such a field is written as a formula that yields the text
// (="2026-015"), which Excel shows as written; the project number always
// is. The two date columns are left for Excel to read as dates.
Text RegisterAppendBytes(TextView existing, const RegisterRow& row);

// The register's rows below its header, as code page 936 texts with the
// protecting formula of a field taken off again. The header is the first
// row that names 项目编号; its names place the columns, so a user may
// move or add columns. Without a header the columns are taken in the
// order above. Rows above the header are kept: a number a user noted
// there is still taken.
struct RegisterTable {
  std::vector<std::vector<Text>> rows;
  std::array<int, kRegisterColumnCount> columnAt{};  // per column above; -1: missing
  std::size_t rowsAboveHeader = 0;                   // the first rows, before the header: notes

  // The row's cell of a column (by its place above); empty when missing.
  const Text& Cell(const std::vector<Text>& row, int column) const;
};
RegisterTable ReadRegister(TextView bytes);

// A field as written, with a protecting formula taken off: a view of the
// field, or `scratch` when quotes doubled inside had to be taken out.
TextView UnprotectedField(TextView field, Text& scratch);

inline constexpr int kNumberColumn = 0;
inline constexpr int kFolderNameColumn = 1;
inline constexpr int kCityColumn = 3;
inline constexpr int kProjectNameColumn = 4;

}  // namespace tarnwick
