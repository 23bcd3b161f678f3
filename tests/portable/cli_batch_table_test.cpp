// The batch table of the command-line tool: CSV in UTF-8 or code page 936,
// and the JSON texts the tool prints.
#include "cli/cli_batch_table.h"

#include <gtest/gtest.h>

#include "cli/cli_json.h"

namespace tarnwick {
namespace {

using Cells = std::vector<std::pair<Text, Text>>;

// `firstRow` pairs each column's option name, such as "--city", with its cell value.
// `firstRowNumber` counts the header as row 1. `rows` is the number of data rows expected.
struct TableCase {
  const char* name;
  Bytes file;
  Cells firstRow;  // code page 936
  int firstRowNumber;
  std::size_t rows;
};

// Makes gtest show the case name instead of the raw bytes in failure messages.
void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

class BatchTableTest : public ::testing::TestWithParam<TableCase> {};

// Both asserts stop the test before rows[0] is read from a table that failed or came out empty.
TEST_P(BatchTableTest, ReadsRowsInEitherEncoding) {
  // Each case's file must come out with the same cells, whether it is UTF-8, UTF-8 with a
  // byte-order mark, or code page 936.
  const TableCase& c = GetParam();
  const BatchTable table = ReadBatchTable(c.file);
  ASSERT_EQ(table.problem, "");
  ASSERT_EQ(table.rows.size(), c.rows);
  EXPECT_EQ(table.rows[0].row, c.firstRowNumber);
  EXPECT_EQ(table.rows[0].cells, c.firstRow);
  EXPECT_EQ(table.rows[0].problem, "");
}

// "北京" is B1 B1 BE A9 in code page 936 and E5 8C 97 E4 BA AC in UTF-8;
// "俓" is 82 5C in code page 936: its second byte is a backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchTableTest,
    ::testing::Values(
        TableCase{"CodePage936",
                  "city,project\r\n\xB1\xB1\xBE\xA9,a\r\n",
                  {{"--city", "北京"}, {"--project", "a"}},
                  2,
                  1},
        TableCase{"Utf8",
                  "city,project\n\xE5\x8C\x97\xE4\xBA\xAC,a\n",
                  {{"--city", "北京"}, {"--project", "a"}},
                  2,
                  1},
        TableCase{"Utf8WithMark",
                  "\xEF\xBB\xBF"
                  "city\n\xE5\x8C\x97\xE4\xBA\xAC\n",
                  {{"--city", "北京"}},
                  2,
                  1},
        TableCase{"SecondByteIsABackslashOrQuoteLike",
                  "custom,out\n\x82\x5C,\"D:\\\x82\x5C\"\n",
                  {{"--custom", "\x82\x5C"}, {"--out", "D:\\\x82\x5C"}},
                  2,
                  1},
        TableCase{"QuotedFieldsHoldCommasQuotesAndLineBreaks",
                  "project,custom\n\"a,b\",\"say \"\"hi\"\"\r\nnow\"\nx,y",
                  {{"--project", "a,b"}, {"--custom", "say \"hi\"\r\nnow"}},
                  2,
                  2},
        TableCase{"HeaderNamesIgnoreCaseBlanksAndDashes",
                  " City , --PROJECT,Date\nx,y,2023-04-01\n",
                  {{"--city", "x"}, {"--project", "y"}, {"--date", "2023-04-01"}},
                  2,
                  1},
        TableCase{"BlankLinesAreNotRows", "\ncity\n\n\nx\r\n\r\ny", {{"--city", "x"}}, 2, 2},
        TableCase{"MissingCellsAreEmpty",
                  "city,project,out\nx\n",
                  {{"--city", "x"}, {"--project", ""}, {"--out", ""}},
                  2,
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty `problem` means the file as a whole is expected to be usable. An empty `rowProblem`
// means the first row is not checked.
struct ProblemCase {
  const char* name;
  Bytes file;
  const char* problem;
  const char* rowProblem;  // of the first row, when the file itself is usable
};

void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.name; }

class BatchTableProblemTest : public ::testing::TestWithParam<ProblemCase> {};

// The file's problem is always compared; the first row is checked only when the case names a row
// problem.
TEST_P(BatchTableProblemTest, SaysWhatIsWrong) {
  const ProblemCase& c = GetParam();
  const BatchTable table = ReadBatchTable(c.file);
  EXPECT_EQ(table.problem, c.problem);
  if (*c.rowProblem != '\0') {
    ASSERT_FALSE(table.rows.empty());
    EXPECT_EQ(table.rows[0].problem, c.rowProblem);
  }
}

// Problems fall into two levels. Header faults, a wrong encoding or an empty file set the table's
// problem. Faults in one row, such as too many fields or a character that code page 936 cannot
// represent, leave the table's problem empty and set that row's problem. The unknown-column
// message lists the accepted column names.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchTableProblemTest,
    ::testing::Values(
        ProblemCase{"Empty", "", "the file is empty: it needs a header row naming its columns", ""},
        ProblemCase{"Utf16",
                    "\xFF\xFE"
                    "c\0",
                    "the file is UTF-16: save it as CSV in UTF-8 or GBK", ""},
        ProblemCase{"UnknownColumn", "city,\xB3\xC7\xCA\xD0\n",
                    "unknown column \"城市\" in the header row (columns: date, city, project, "
                    "client, discipline, custom, out, template)",
                    ""},
        ProblemCase{"SeparatorIsNotAColumn", "city,separator\n",
                    "unknown column \"separator\" in the header row (columns: date, city, "
                    "project, client, discipline, custom, out, template)",
                    ""},
        ProblemCase{"ColumnTwice", "city,CITY\n", "the column city appears twice in the header row",
                    ""},
        ProblemCase{"TooManyFields", "city\nx,y\n", "", "has 2 fields, the header names 1"},
        // U+1F600 has no code page 936 form.
        ProblemCase{"CharacterWithoutCodePage936Form", "city,project\nx,a\xF0\x9F\x98\x80\n", "",
                    "the project column holds characters that code page 936 cannot represent"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliJsonTest, EscapesOnlyWholeCharacters) {
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("\r\n\t\x01\x7F"), "\"\\r\\n\\t\\u0001\\u007f\"");
  // The backslash inside a two-byte character is its second byte.
  EXPECT_EQ(JsonString("\x82\x5C"
                       "北京"),
            "\"\x82\x5C北京\"");
  // An empty list gives "[]". Elements are joined by commas with no spaces, and each one is
  // escaped as JsonString escapes it.
  EXPECT_EQ(JsonStringArray({}), "[]");
  EXPECT_EQ(JsonStringArray({"a", "\\"}), "[\"a\",\"\\\\\"]");
}

}  // namespace
}  // namespace tarnwick
