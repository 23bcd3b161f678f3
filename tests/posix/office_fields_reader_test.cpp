// Office documents filled with fields, read back by real readers
// (python-docx, openpyxl under Debian's python3): the values are where the
// fields were, and the run where a spread field began keeps its format.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/fields/office_fields.h"
#include "host/code_page.h"
#include "tests/support/field_values.h"
#include "tests/support/office_fixtures.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

// With a client name that XML must escape.
TemplateFieldValues ExampleValues() {
  // Starts from the shared example values and changes only the client name.
  TemplateFieldValues values = testing::ExampleFieldValues();
  // The '<' and '&' must be escaped inside the document's XML; the readers must then give back
  // exactly this text, which the tests check in a Word cell and in Excel's A1.
  values.clientName = "甲方<A&B>";
  return values;
}

// What the reader script prints for the document, in code page 936.
Lines ReadBack(const std::string& bytes, const char* extension) {
  const char* python = "/usr/bin/python3";
  // Without python3 the result is empty, which both tests turn into a failure naming the package
  // to install.
  if (!std::filesystem::exists(python)) return {};
  testing::TempDir dir;
  const std::filesystem::path path = dir.fsPath() / (std::string("filled") + extension);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the script reads it.
  std::ofstream(path, std::ios::binary) << bytes;
  // Both paths are wrapped in single quotes so that a space in either stays inside one shell
  // argument.
  const std::string command = std::string(python) + " '" + TARNWICK_SOURCE_DIR +
                              "/tools/office-fixtures/read_office.py' '" + path.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  // pclose gives the script's exit status; a nonzero one fails the test and shows everything it
  // printed.
  EXPECT_EQ(pclose(pipe), 0) << output;
  Lines lines;
  std::size_t start = 0;
  // Only text ending in a newline becomes a line. Each is split at its first tab: with no tab,
  // find gives npos, npos + 1 wraps to 0, and both key and value are the whole line.
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    // The script prints UTF-8, while the expected literals are in the program's code page.
    const std::string line = Cp936FromUtf8(output.substr(start, end - start));
    const std::size_t tab = line.find('\t');
    lines.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  return lines;
}

// True when any one line has both this key and this value; order and other lines do not matter.
bool Holds(const Lines& lines, const std::string& key, const std::string& value) {
  for (const auto& line : lines) {
    if (line.first == key && line.second == value) return true;
  }
  return false;
}

TEST(OfficeFieldsReadBack, WordShowsTheValuesAndKeepsTheFirstRunBold) {
  const FieldFill fill =
      FillFieldsInOfficeDocument(testing::kWordFixture, OfficeDocumentKind::Word, ExampleValues());
  ASSERT_EQ(fill.outcome, FieldFillOutcome::Filled) << fill.reason;
  const Lines lines = ReadBack(fill.bytes, ".docx");
  ASSERT_FALSE(lines.empty()) << "python3-docx is needed (tools/setup.sh installs it)";
  EXPECT_TRUE(Holds(lines, "p", "项目：某项目"));
  EXPECT_TRUE(Holds(lines, "p", "{未知} 与 {括号}"));
  EXPECT_TRUE(Holds(lines, "cell", "甲方<A&B>"));
  EXPECT_TRUE(Holds(lines, "header", "2304BJ北京某项目"));
  EXPECT_TRUE(Holds(lines, "box", "北京"));
  // Pairs come as a run's text then its bold flag: the whole filled text sits in the first, bold
  // run, the second run is left empty, and the third keeps its own text.
  const Lines expectedRuns = {{"run", "编号 某项目"}, {"bold", "True"}, {"run", ""},
                              {"bold", "False"},      {"run", " 完"},   {"bold", "False"}};
  Lines runs;
  // Keeps only run and bold lines, in document order, so paragraphs and cells do not disturb the
  // exact comparison.
  for (const auto& line : lines) {
    if (line.first == "run" || line.first == "bold") runs.push_back(line);
  }
  EXPECT_EQ(runs, expectedRuns);
}

TEST(OfficeFieldsReadBack, ExcelShowsTheValuesAndTheRenamedSheet) {
  const FieldFill fill = FillFieldsInOfficeDocument(testing::kExcelFixture,
                                                    OfficeDocumentKind::Excel, ExampleValues());
  ASSERT_EQ(fill.outcome, FieldFillOutcome::Filled) << fill.reason;
  const Lines lines = ReadBack(fill.bytes, ".xlsx");
  ASSERT_FALSE(lines.empty()) << "python3-openpyxl is needed (tools/setup.sh installs it)";
  // Compared whole, so order counts and no extra line is allowed: the first sheet bears the
  // project's name, and the formula names it in quotes.
  const Lines expected = {{"sheet", "某项目"},
                          {"sheet", "总表"},
                          {"A1", "甲方<A&B>"},
                          {"A2", "建筑"},
                          {"formula", "='某项目'!A1"}};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace tarnwick
