/*
 * Tests the project register, a CSV file. RegisterAppendBytes takes the register's current bytes
 * and a RegisterRow and returns the bytes to append. ReadRegister parses a whole file into rows
 * whose cells are found by header name. A new register gets a UTF-8 byte-order mark and a header,
 * while an existing one is appended to in its own encoding on a line of its own. Fields Excel
 * would turn into numbers, dates or formulas are written as quoted formulas and read back as plain
 * text, and RegisterCells scans the same bytes for the highest number of a series.
 */
#include "core/numbers/project_register.h"

#include <gtest/gtest.h>

#include "core/numbers/register_cells.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

// Every field is set except customCharacters, which stays empty to show an empty field between two
// commas.
RegisterRow ExampleRow() {
  RegisterRow row;
  row.number = "2026-001";
  row.folderName = "2026-001 某项目";
  row.creationDate = "2026-04-01";
  row.city = "北京";
  row.projectName = "某项目";
  row.clientName = "甲方";
  row.disciplineName = "建筑";
  row.customCharacters = "";
  row.folderPath = "\\\\server\\项目\\2026-001 某项目";
  row.userName = "zhang";
  row.computerName = "PC-01";
  row.creationTime = "2026-04-01 09:30:05";
  return row;
}

TEST(RegisterWriting, ANewRegisterStartsWithTheMarkAndTheHeader) {
  // An empty register counts as new, so the result is the whole file: the mark, the header line
  // and the row, each line ended by CRLF.
  const Text bytes = RegisterAppendBytes("", ExampleRow());
  // The literals are code page 936 text and the output is UTF-8, hence Utf8FromCp936. The number
  // is written as ="2026-001" inside quotes so Excel keeps it as text.
  const Text expected =
      Text("\xEF\xBB\xBF") +
      Utf8FromCp936(
          "项目编号,文件夹名称,创建日期,项目城市,项目名称,甲方名称,专业名称,自定字符,"
          "完整路径,创建人,计算机,创建时间\r\n"
          "\"=\"\"2026-001\"\"\",2026-001 某项目,2026-04-01,北京,某项目,甲方,建筑,,"
          "\\\\server\\项目\\2026-001 某项目,zhang,PC-01,2026-04-01 09:30:05\r\n");
  EXPECT_EQ(bytes, expected);
}

struct FieldCase {
  const char* name;
  Text projectName;
  Text written;  // the project name's field as the row holds it (code page 936)
};

class RegisterFieldTest : public ::testing::TestWithParam<FieldCase> {};

// Each text goes in as a field Excel reads as that text, and comes back
// from the register unchanged.
TEST_P(RegisterFieldTest, QuotesProtectsAndReadsBack) {
  const FieldCase& c = GetParam();
  RegisterRow row = ExampleRow();
  row.projectName = c.projectName;
  const Text first = RegisterAppendBytes("", ExampleRow());
  // first already holds the header, so appended is only the second row's line.
  const Text appended = RegisterAppendBytes(first, row);
  // Converted back to code page 936 so it can be compared with written, which is in that form.
  const Text line = Cp936FromUtf8(appended);
  const Text before = "北京,";
  // The project name field follows the city field 北京 directly.
  const std::size_t at = line.find(before) + before.size();
  EXPECT_EQ(line.substr(at, c.written.size()), c.written);
  EXPECT_TRUE(appended.ends_with("\r\n"));

  // rows leaves out the header, so rows[1] is the second data row.
  const RegisterTable table = ReadRegister(first + appended);
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.Cell(table.rows[1], kProjectNameColumn), c.projectName);
  EXPECT_EQ(table.Cell(table.rows[1], kNumberColumn), "2026-001");
}

// Bare text, and digits followed by Chinese, stay unquoted. Commas, quotes and line breaks are
// quoted with inner quotes doubled. Digits, date-like text, formulas and a leading minus become
// ="..." with the quotes doubled once more.
INSTANTIATE_TEST_SUITE_P(
    Fields, RegisterFieldTest,
    ::testing::Values(FieldCase{"Plain", "某项目", "某项目,"},
                      FieldCase{"Comma", "一期,二期", "\"一期,二期\","},
                      FieldCase{"Quotes", "\"新\"馆", "\"\"\"新\"\"馆\","},
                      FieldCase{"LineBreaks", "一期\r\n二期", "\"一期\r\n二期\","},
                      FieldCase{"Digits", "0401", "\"=\"\"0401\"\"\","},
                      FieldCase{"LooksLikeADate", "4/1", "\"=\"\"4/1\"\"\","},
                      FieldCase{"Formula", "=HYPERLINK(\"x\")",
                                "\"=\"\"=HYPERLINK(\"\"\"\"x\"\"\"\")\"\"\","},
                      FieldCase{"LeadingMinus", "-一期", "\"=\"\"-一期\"\"\","},
                      FieldCase{"DigitsAndChinese", "2026年项目", "2026年项目,"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegisterWriting, AFormulaTooLongForExcelIsMarkedAsText) {
  RegisterRow row = ExampleRow();
  // The project name is a 301-character formula, which is written with a leading apostrophe
  // instead of as ="...".
  row.projectName = "=" + Text(300, 'a');
  const Text line = Cp936FromUtf8(RegisterAppendBytes("x\r\n", row));
  EXPECT_NE(line.find(",'=" + Text(300, 'a') + ","), Text::npos);
}

TEST(RegisterWriting, AppendsInTheFilesOwnFormOnALineOfItsOwn) {
  const Text userNote = "项目编号,备注\r\n2026-020,预留给二期";  // no line break at the end
  // Saved by Excel as "CSV (comma delimited)" on a Chinese Windows: code page 936.
  const Text gbk = RegisterAppendBytes(userNote, ExampleRow());
  // The file is code page 936 and ends without a line break, so the result starts with CRLF and
  // stays in code page 936.
  EXPECT_TRUE(gbk.starts_with("\r\n\"=\"\"2026-001\"\"\",2026-001 某项目,"));
  const Text utf8 = RegisterAppendBytes(Utf8FromCp936(userNote), ExampleRow());
  // The same note in UTF-8 without a mark is recognised as UTF-8, and the row comes out in UTF-8.
  EXPECT_EQ(utf8, Utf8FromCp936(gbk));
  const Text marked =
      RegisterAppendBytes("\xEF\xBB\xBF" + Utf8FromCp936(userNote) + "\r\n", ExampleRow());
  // With a mark and a final CRLF, no leading line break is added, so the result equals the code
  // page 936 one without its first two bytes.
  EXPECT_EQ(marked, Utf8FromCp936(gbk.substr(2)));
}

TEST(RegisterReading, ColumnsArePlacedByTheHeaderAndForeignRowsAreKept) {
  // A user put a column in front, left notes above the header and rows of
  // their own below it, and Excel saved it in code page 936 without the
  // protecting formulas.
  const Text file =
      "台账说明：2025-099 作废\r\n"
      "备注,项目编号,文件夹名称,项目城市,项目名称\r\n"
      "旧项目,2026-007,2026-007 旧项目,上海,旧项目\r\n"
      "只有备注\r\n"
      ",=\"2026-009\",\"2026-009 某项目\",北京,某项目\r\n";
  const RegisterTable table = ReadRegister(file);
  // rows holds every line except the header, the note above it included as rows[0]; the lone note
  // is rows[2] and has no number.
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_EQ(table.Cell(table.rows[1], kNumberColumn), "2026-007");
  EXPECT_EQ(table.Cell(table.rows[1], kCityColumn), "上海");
  EXPECT_EQ(table.Cell(table.rows[2], kNumberColumn), "");
  // ="2026-009" without the outer quotes still reads as 2026-009.
  EXPECT_EQ(table.Cell(table.rows[3], kNumberColumn), "2026-009");
  EXPECT_EQ(table.Cell(table.rows[3], kProjectNameColumn), "某项目");
  // Cells are placed by header name, and this file has no column 2 header, so every row reads
  // empty there.
  EXPECT_EQ(table.Cell(table.rows[3], 2), "");  // no 创建日期 column

  const RegisterCells cells(file);
  // RegisterCells scans every cell, not just the number column. For 2026, the numbers 2026-007 and
  // 2026-009 give 9; for 2025, only the note's 2025-099 matches, giving 99.
  HighestNumber highest(*SeriesOf(kDefaultNumberFormat, DeriveDateValues({2026, 4, 1})));
  cells.AddNumbers(highest);
  EXPECT_EQ(highest.Value(), 9u);
  HighestNumber lastYear(*SeriesOf(kDefaultNumberFormat, DeriveDateValues({2025, 4, 1})));
  cells.AddNumbers(lastYear);
  EXPECT_EQ(lastYear.Value(), 99u);  // the note above the header
}

TEST(RegisterReading, RowsWrittenHereComeBackWhole) {
  Text file;
  for (int i = 1; i <= 3; ++i) {
    RegisterRow row = ExampleRow();
    row.number = "2026-00" + NumberToText(i);
    row.customCharacters = "a,\"b\"\nc";
    // Each call gets the bytes so far, so only the first call writes the mark and the header.
    file += RegisterAppendBytes(file, row);
  }
  const RegisterTable table = ReadRegister(file);
  ASSERT_EQ(table.rows.size(), 3u);
  for (const std::vector<Text>& row : table.rows) {
    // Rows written here hold exactly kRegisterColumnCount cells. row[7] is the 自定字符 column, which
    // keeps its comma, quotes and bare LF.
    ASSERT_EQ(row.size(), static_cast<std::size_t>(kRegisterColumnCount));
    EXPECT_EQ(row[7], "a,\"b\"\nc");
  }
  EXPECT_EQ(table.Cell(table.rows[2], kNumberColumn), "2026-003");
}

}  // namespace
}  // namespace tarnwick
