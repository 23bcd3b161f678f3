/*
 * Tests the number format file. NumberFormatFileBytes writes a format as UTF-8 with a byte order
 * mark, CR LF line ends and lines that explain it. NumberFormatInFile reads back the first line
 * that is neither blank nor a remark, trimmed of blanks, whether the bytes are UTF-8 with or
 * without the mark or code page 936.
 */
#include "core/numbers/number_format_file.h"

#include <gtest/gtest.h>

#include "core/text/csv_records.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

TEST(NumberFormatFile, WrittenAsNotepadReadsItAndReadBack) {
  const Text bytes = NumberFormatFileBytes("B1-{年年}{序号3}");
  EXPECT_TRUE(bytes.starts_with(kUtf8Mark));
  EXPECT_TRUE(bytes.ends_with("\r\n"));
  EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1) << "every line ends with CR LF";
  EXPECT_TRUE(IsUtf8(bytes));
  EXPECT_NE(bytes.find(Utf8FromCp936("编号格式")), Text::npos) << "it explains itself";
  EXPECT_EQ(NumberFormatInFile(bytes), "B1-{年年}{序号3}");
}

// format is std::nullopt where the bytes hold no line that could be a format.
struct FileCase {
  const char* name;
  Text bytes;
  std::optional<Text> format;
};

class NumberFormatInFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(NumberFormatInFileTest, TheFirstLineThatIsNoRemark) {
  EXPECT_EQ(NumberFormatInFile(GetParam().bytes), GetParam().format);
}

// Only the first format line counts, lines may end in LF alone, and a line whose first non-blank
// character is # is a remark.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormatInFileTest,
    ::testing::Values(
        FileCase{"Empty", "", std::nullopt},
        FileCase{"OnlyRemarks", "# 说明\r\n\r\n  \t\r\n#{序号3}\r\n", std::nullopt},
        FileCase{"BlanksAroundTaken", "# 说明\r\n  {年年}-{序号4}\t \r\n", "{年年}-{序号4}"},
        FileCase{"LaterLinesIgnored", "{序号2}\n{年年}{序号3}\n", "{序号2}"},
        FileCase{"Utf8WithoutMark", Utf8FromCp936("甲{序号}"), "甲{序号}"},
        FileCase{"Utf8WithMark", "\xEF\xBB\xBF" + Utf8FromCp936("# 注\r\n乙{序号}"), "乙{序号}"},
        // Notepad's "ANSI" on a Chinese system: the bytes are code page 936.
        FileCase{"Cp936", "# \xD7\xA2\r\n\xB1\xE0{\xD0\xF2\xBA\xC5}", "\xB1\xE0{\xD0\xF2\xBA\xC5}"},
        FileCase{"RemarkAfterBlanksIsNoFormat", "   # 注\r\n{序号3}", "{序号3}"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnwick
