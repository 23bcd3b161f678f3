/*
 * Checks the CSV record splitter in two forms and requires them to agree on a shared table of
 * cases. WalkCsvRecords calls back once per field, with the field's index within its record, and
 * once at each record end. SplitCsvRecords returns the records with row numbers. Further tests
 * check that fields without doubled quotes are views into the input, and that IsUtf8 accepts only
 * well-formed UTF-8.
 */
#include "core/text/csv_records.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// One table row: name becomes the generated test name, so it must be unique and made of identifier
// characters; records holds the expected fields of each emitted record.
struct SplitCase {
  const char* name;
  Text bytes;
  std::vector<std::vector<Text>> records;
};

class CsvSplitTest : public ::testing::TestWithParam<SplitCase> {};

// The walk and the split see the same records; the split numbers them.
TEST_P(CsvSplitTest, WalkAndSplitGiveTheRecords) {
  const SplitCase& c = GetParam();
  std::vector<std::vector<Text>> walked;
  std::vector<Text> fields;
  WalkCsvRecords(
      c.bytes,
      [&](std::size_t index, TextView field) {
        // Field indices restart at zero for each record, so each index must equal the number of
        // fields collected since the last record end.
        EXPECT_EQ(index, fields.size());
        fields.emplace_back(field);
      },
      [&] {
        walked.push_back(fields);
        fields.clear();
      });
  // A record that is closed only by the end of input, as in OneField, must still get its end
  // callback, or its fields would be left here.
  EXPECT_TRUE(fields.empty()) << "every record ends";
  EXPECT_EQ(walked, c.records);

  const std::vector<CsvRecord> split = SplitCsvRecords(c.bytes);
  ASSERT_EQ(split.size(), c.records.size());
  for (std::size_t i = 0; i < split.size(); ++i) {
    // Rows count emitted records from one, not source lines: in BlankLinesAreSkipped, record b is
    // row 2 even though blank lines come before it.
    EXPECT_EQ(split[i].row, static_cast<int>(i) + 1);
    EXPECT_EQ(split[i].fields, c.records[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvSplitTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"OneField", "a", {{"a"}}},
        SplitCase{"LineBreaksOfEachKind", "a,b\r\nc\nd\re\r\n", {{"a", "b"}, {"c"}, {"d"}, {"e"}}},
        SplitCase{"BlankLinesAreSkipped", "\r\na\r\n\r\n\n\"\"\r\nb", {{"a"}, {"b"}}},
        SplitCase{"EmptyFieldsAreKept", ",\r\na,,\r\n,b", {{"", ""}, {"a", "", ""}, {"", "b"}}},
        SplitCase{"TrailingCommaAtTheEnd", "a,", {{"a", ""}}},
        SplitCase{"QuotedCommasAndLineBreaks", "\"a,b\",\"c\r\nd\"\r\n", {{"a,b", "c\r\nd"}}},
        SplitCase{"DoubledQuotes", "\"say \"\"hi\"\"\",\"\"\"\"", {{"say \"hi\"", "\""}}},
        SplitCase{"TextAfterTheClosingQuote", "\"ab\"cd,\"e\"\"f\"g\"h", {{"abcd", "e\"fg\"h"}}},
        SplitCase{"AQuoteInsideAFieldIsText", "ab\"c,d\"", {{"ab\"c", "d\""}}},
        SplitCase{"AnOpenQuoteRunsToTheEnd", "a,\"b,c\r\nd", {{"a", "b,c\r\nd"}}},
        SplitCase{"ADoubledQuoteAtTheEnd", "\"a\"\"", {{"a\""}}},
        SplitCase{"CodePage936SecondBytes", "\xB1\x5C,\x81\x40\r\n", {{"\xB1\x5C", "\x81\x40"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvWalk, AFieldWithoutDoubledQuotesIsAViewOfTheBytes) {
  const Text bytes = "plain,\"quoted\",\"dou\"\"bled\"";
  std::vector<bool> inBytes;
  WalkCsvRecords(
      bytes,
      [&](std::size_t, TextView field) {
        // Records whether the view lies inside the input buffer; the doubled-quote field must be
        // unescaped into new storage, so it cannot.
        inBytes.push_back(field.data() >= bytes.data() &&
                          field.data() + field.size() <= bytes.data() + bytes.size());
      },
      [] {});
  EXPECT_EQ(inBytes, (std::vector<bool>{true, true, false}));
}

TEST(CsvUtf8, WellFormedUtf8Only) {
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_TRUE(IsUtf8("plain ASCII that is longer than eight bytes"));
  EXPECT_TRUE(IsUtf8("\xE9\xA1\xB9\xE7\x9B\xAE,2026-001 \xF0\x9F\x98\x80 and more ASCII"));
  // The rejected inputs place the fault at the end, after a long ASCII run, and at the start.
  EXPECT_FALSE(IsUtf8("eight by\xE9\xA1"));                // cut at the end
  EXPECT_FALSE(IsUtf8("more than eight bytes \xC0\xAF"));  // an overlong form
  EXPECT_FALSE(IsUtf8("\xED\xA0\x80 a surrogate"));
  EXPECT_FALSE(IsUtf8("code page 936: \xCF\xEE\xC4\xBF"));
}

}  // namespace
}  // namespace tarnwick
