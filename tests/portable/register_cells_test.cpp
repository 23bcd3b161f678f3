// The register's cells as one pass reads them must give what the whole
// table (ReadRegister) gives: the numbers of any series and the rows of a
// project, in each form a register comes in.
#include "core/numbers/register_cells.h"

#include <gtest/gtest.h>

#include "core/numbers/project_register.h"
#include "core/text/csv_records.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

// The table's answers, as the register was read before the one pass.
std::uint64_t HighestOnTable(const RegisterTable& table, const NumberSeries& series) {
  HighestNumber highest(series);
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const std::vector<Text>& row = table.rows[i];
    if (i < table.rowsAboveHeader) {
      for (const Text& cell : row) highest.Add(cell);
      continue;
    }
    highest.Add(table.Cell(row, kNumberColumn));
    highest.Add(table.Cell(row, kFolderNameColumn));
  }
  return highest.Value();
}

std::vector<Text> FolderNamesOnTable(const RegisterTable& table, TextView projectName,
                                     TextView city) {
  std::vector<Text> names;
  for (std::size_t i = table.rowsAboveHeader; i < table.rows.size(); ++i) {
    const std::vector<Text>& row = table.rows[i];
    if (table.Cell(row, kProjectNameColumn) == projectName &&
        table.Cell(row, kCityColumn) == city) {
      names.push_back(table.Cell(row, kFolderNameColumn));
    }
  }
  return names;
}

std::uint64_t HighestInCells(const RegisterCells& cells, const NumberSeries& series) {
  HighestNumber highest(series);
  cells.AddNumbers(highest);
  return highest.Value();
}

// Formats whose text around the sequence is ASCII, Chinese, after it only, or nothing.
const std::vector<Text> kFormats = {
    "{年年年年}-{序号3}", "B1-{年年}{序号3}", "京{年年}-{序号3}",
    "{序号3}号",          "{序号2}",          "@{年年年年}-{序号3}"};
const std::vector<CalendarDate> kDates = {{2026, 4, 1}, {2025, 4, 1}};
const std::vector<std::pair<Text, Text>> kProjects = {{"某项目", "北京"},      {"某项目", ""},
                                                      {"新\"馆,一期", "上海"}, {"旧项目", "上海"},
                                                      {"问?号", "北京"},       {"某项目", "?"}};

// Every series, every project: the cells answer as the table does.
void ExpectAsTheTable(const Text& bytes) {
  const RegisterTable table = ReadRegister(bytes);
  const RegisterCells cells(bytes);
  EXPECT_EQ(cells.RowCount(), table.rows.size() - table.rowsAboveHeader);
  for (const Text& format : kFormats) {
    for (const CalendarDate& date : kDates) {
      const NumberSeries series = *SeriesOf(format, DeriveDateValues(date));
      EXPECT_EQ(HighestInCells(cells, series), HighestOnTable(table, series))
          << Utf8FromCp936(format) << " in " << date.year;
    }
  }
  for (const auto& [projectName, city] : kProjects) {
    EXPECT_EQ(cells.FolderNamesOf(projectName, city), FolderNamesOnTable(table, projectName, city))
        << Utf8FromCp936(projectName) << " " << Utf8FromCp936(city);
  }
}

struct RegisterCase {
  const char* name;
  Text text;  // the register as code page 936 text
  std::uint64_t highest2026;
  std::vector<Text> beijingProjects;  // the folder names of 某项目 in 北京
};

enum class Form { Gbk, Utf8WithMark, Utf8 };

class RegisterCellsTest : public ::testing::TestWithParam<std::tuple<RegisterCase, Form>> {
 protected:
  static Text Bytes(const RegisterCase& c, Form form) {
    switch (form) {
      case Form::Gbk:
        return c.text;
      case Form::Utf8WithMark:
        return Text(kUtf8Mark) + Utf8FromCp936(c.text);
      case Form::Utf8:
        break;
    }
    return Utf8FromCp936(c.text);
  }
};

std::string NameOfCase(const ::testing::TestParamInfo<std::tuple<RegisterCase, Form>>& info) {
  const char* const forms[] = {"Gbk", "Utf8WithMark", "Utf8"};
  return std::string(std::get<0>(info.param).name) +
         forms[static_cast<int>(std::get<1>(info.param))];
}

TEST_P(RegisterCellsTest, AnswersAsTheWholeTable) {
  const auto& [c, form] = GetParam();
  const Text bytes = Bytes(c, form);
  ExpectAsTheTable(bytes);
  const RegisterCells cells(bytes);
  EXPECT_EQ(HighestInCells(cells, *SeriesOf("{年年年年}-{序号3}", DeriveDateValues({2026, 4, 1}))),
            c.highest2026);
  EXPECT_EQ(cells.FolderNamesOf("某项目", "北京"), c.beijingProjects);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, RegisterCellsTest,
    ::testing::Combine(
        ::testing::Values(
            RegisterCase{
                "WrittenByTheProgram",
                "项目编号,文件夹名称,创建日期,项目城市,项目名称,甲方名称,专业名称,"
                "自定字符,完整路径,创建人,计算机,创建时间\r\n"
                "\"=\"\"2026-003\"\"\",2026-003 北京 某项目,2026-01-05,北京,某项目,,,,,,,\r\n"
                "\"=\"\"2026-004\"\"\",\"2026-004 \"\"新\"\"馆,一期\",2026-01-06,上海,"
                "\"新\"\"馆,一期\",甲方,,\"a,\"\"b\"\"\r\nc\",,,,\r\n"
                "\"=\"\"2026-005\"\"\",2026-005 某项目,2026-01-07,北京,某项目,,,,,,,\r\n"
                "\"=\"\"=2026-006\"\"\",\"=\"\"0401\"\"\",,北京,\"=\"\"=某\"\"\",,,,,,,\r\n",
                6,
                {"2026-003 北京 某项目", "2026-005 某项目"}},
            RegisterCase{"NotesAboveAndColumnsMoved",
                         "台账说明：2026-099 作废\r\n"
                         "备注,项目编号,文件夹名称,项目城市,项目名称\r\n"
                         "旧项目,2026-007,2026-007 旧项目,上海,旧项目\r\n"
                         "只有备注\r\n"
                         ",=\"2026-009\",\"2026-009 某项目\",北京,某项目\r\n",
                         99,
                         {"2026-009 某项目"}},
            RegisterCase{"NoHeader",
                         "2026-011,2026-011 某项目,2026-02-01,北京,某项目\n"
                         "\n"
                         "2026-012\n"
                         "2026-0130,B1-26014 某项目\r",
                         12,
                         {"2026-011 某项目"}},
            RegisterCase{"HeaderOnly", "项目编号,文件夹名称\r\n", 0, {}},
            RegisterCase{"Empty", "", 0, {}}),
        ::testing::Values(Form::Gbk, Form::Utf8WithMark, Form::Utf8)),
    NameOfCase);

// What only a UTF-8 file can hold. "€" becomes one byte, 0x80, which the
// program's texts take for the first of two: the character after it is
// swallowed ("€2026-030" holds no number of 2026, "€丂2026-001" holds
// "@2026-001" once converted). A character code page 936 lacks becomes "?".
TEST(RegisterCellsUtf8, CharactersThatDoNotConvertOneForOne) {
  const Text euro = "\xE2\x82\xAC";
  const Text emoji = "\xF0\x9F\x98\x80";
  const Text bytes =
      Text(kUtf8Mark) + Utf8FromCp936("项目编号,文件夹名称,创建日期,项目城市,项目名称\r\n") +
      "2026-001," + euro + "2026-030,," + Utf8FromCp936("北京,某项目") + "\r\n" + "," + euro +
      " 2026-031\r\n" + "," + euro + Utf8FromCp936("丂2026-001") + "\r\n" + "," + emoji +
      "2026-040," + ",?," + Utf8FromCp936("某项目") + "\r\n" + "," + Utf8FromCp936("问") + emoji +
      ",," + Utf8FromCp936("北京,问?号") + "\r\n";
  ExpectAsTheTable(bytes);
  const RegisterCells cells(bytes);
  EXPECT_EQ(HighestInCells(cells, *SeriesOf("{年年年年}-{序号3}", DeriveDateValues({2026, 4, 1}))),
            40u);
  EXPECT_EQ(HighestInCells(cells, *SeriesOf("@{年年年年}-{序号3}", DeriveDateValues({2026, 4, 1}))),
            1u);
  // A name or city holding "?" matches a cell whose character turned into
  // it (Windows makes "??" of a character beyond the first 65,536).
  const Text lost = Cp936FromUtf8(emoji);
  EXPECT_EQ(cells.FolderNamesOf("问?号", "北京"), (std::vector<Text>{"问" + lost}));
  EXPECT_EQ(cells.FolderNamesOf("某项目", "?"), (std::vector<Text>{lost + "2026-040"}));
}

// A file marked as UTF-8 that is not: each cell is converted on its own,
// as before, whatever the system makes of the bad bytes.
TEST(RegisterCellsUtf8, AMarkedFileThatIsNotUtf8) {
  const Text bytes = Text(kUtf8Mark) + Utf8FromCp936("项目编号,文件夹名称,项目城市,项目名称\r\n") +
                     "2026-002,\xE4"
                     "2026-060," +
                     Utf8FromCp936("北京,某项目") + "\r\n" + "\xCF\xEE,2026-003 \xC4\xBF," +
                     Utf8FromCp936("北京,某项目") + "\r\n";
  ExpectAsTheTable(bytes);
}

TEST(RegisterCellsForEach, GivesNumbersAndFolderNamesInOrderUntilStopped) {
  const RegisterCells cells(
      Utf8FromCp936("项目编号,文件夹名称\r\n=\"2026-001\",甲\r\n2026-002,乙\r\n"));
  std::vector<std::pair<Text, Text>> seen;
  cells.ForEachNumberAndFolderName([&](const Text& number, const Text& folderName) {
    seen.emplace_back(number, folderName);
    return true;
  });
  EXPECT_EQ(seen, (std::vector<std::pair<Text, Text>>{{"2026-001", "甲"}, {"2026-002", "乙"}}));
  int calls = 0;
  cells.ForEachNumberAndFolderName([&](const Text&, const Text&) { return ++calls < 1; });
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tarnwick
