/*
 * Tests the INI store by parsing text into an IniDocument, looking values up with RawValue and
 * turning them into what a reader gets with IniValueForReader. It also covers the write path: Set
 * changes the parsed document and Serialize turns it back into text. File tests go through
 * HostServices::IniRead and IniWrite on a fresh temporary directory. The read cases fix trimming,
 * quote stripping, ASCII-only case folding, first-match rules and line endings. The write cases
 * fix where new keys and sections land, that output lines end in CRLF, and that a value cannot
 * carry a line break into the file.
 */
#include "host/ini_store.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

// One lookup: the file text, the section and key asked for, and what the reader should see, which
// is an empty string when nothing is found.
struct ReadCase {
  const char* name;
  std::string file;
  std::string section;
  std::string key;
  std::string expected;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsLikeTheProfileFunctions) {
  const ReadCase& c = GetParam();
  // RawValue gives nullopt for a missing section or key, and the next line maps that to an empty
  // string, so missing and empty values compare alike.
  const std::optional<std::string> raw = IniDocument::Parse(c.file).RawValue(c.section, c.key);
  EXPECT_EQ(raw ? IniValueForReader(*raw) : std::string(), c.expected);
}

// Quote rules traced: `""v9""` loses only its outer pair, giving `"v9"`; a lone `"` is not
// stripped; single quotes are stripped only when both ends are single quotes, so `'x"` stays. Only
// the first [s] is searched, so b in a second [s] reads empty. A section name runs to the last
// ']', so "[a]b] " gives "a]b". A key before any section is not found under s.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(ReadCase{"Plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
                      ReadCase{"BlanksTrimmed", "[s]\r\n  k \t=  v w \t\r\n", "s", "k", "v w"},
                      ReadCase{"QuotedKeepsInnerBlanks", "[s]\nk=\" v3 \"\n", "s", "k", " v3 "},
                      ReadCase{"DoubledQuotes", "[s]\nk=\"\"v9\"\"\n", "s", "k", "\"v9\""},
                      ReadCase{"InnerQuote", "[s]\nk=\"a\"b\"\n", "s", "k", "a\"b"},
                      ReadCase{"LoneQuote", "[s]\nk=\"\n", "s", "k", "\""},
                      ReadCase{"SingleQuotes", "[s]\nk='x'\n", "s", "k", "x"},
                      ReadCase{"MixedQuotesStay", "[s]\nk='x\"\n", "s", "k", "'x\""},
                      ReadCase{"CaseOfAsciiNames", "[Sec]\nKey=1\n", "sEC", "kEY", "1"},
                      ReadCase{"FirstDuplicateKeyWins", "[s]\nk=1\nk=2\n", "s", "k", "1"},
                      ReadCase{"OnlyFirstSectionSearched", "[s]\na=1\n[s]\nb=2\n", "s", "b", ""},
                      ReadCase{"MissingSection", "[s]\nk=1\n", "t", "k", ""},
                      ReadCase{"MissingKey", "[s]\nk=1\n", "s", "x", ""},
                      ReadCase{"KeyWithoutEquals", "[s]\nk\n", "s", "k", ""},
                      ReadCase{"LoneCrEndsLine", "[s]\rk=1\rj=2", "s", "j", "2"},
                      ReadCase{"SectionToLastBracket", "[a]b] \nk=1\n", "a]b", "k", "1"},
                      ReadCase{"SectionNameTrimmed", "[ s ]\nk=1\n", "s", "k", "1"},
                      ReadCase{"HashAndSemicolonAreText", "[s]\nk=a;b#c\n", "s", "k", "a;b#c"},
                      ReadCase{"FirstEqualsSplits", "[s]\nk=a=b\n", "s", "k", "a=b"},
                      ReadCase{"ChineseNames", "[组合框]\r\n专业名称=室内<|>0<||>-1<|>\r\n",
                               "组合框", "专业名称", "室内<|>0<||>-1<|>"},
                      // 0x81 0x5A: the trail byte is "Z", which must not fold to "z".
                      ReadCase{"TrailByteNotFolded", "[s]\n\x81Z=1\n", "s", "\x81z", ""},
                      ReadCase{"TrailByteExact", "[s]\n\x81Z=1\n", "s", "\x81Z", "1"},
                      ReadCase{"KeyBeforeFirstSection", "k=1\n[s]\nk=2\n", "s", "k", "2"}),
    [](const auto& info) { return info.param.name; });

// A value 50 characters over kIniValueLimit comes back as exactly its first kIniValueLimit
// characters, so the cut happens in the reader's conversion.
TEST(IniRead, CutsAValueAtTheReaderLimit) {
  const std::string longValue(kIniValueLimit + 50, 'x');
  const std::string file = "[s]\r\nk=" + longValue + "\r\n";
  const std::string value = IniValueForReader(*IniDocument::Parse(file).RawValue("s", "k"));
  EXPECT_EQ(value, std::string(kIniValueLimit, 'x'));
}

// One write: the text before, one Set call, and the exact text Serialize must give afterwards.
struct WriteCase {
  const char* name;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

// Serialize writes every line with CRLF, even lines parsed from lone-LF input, as the
// ReplacesInPlaceKeepingKeyCase case shows.
TEST_P(IniWriteTest, RewritesTheFile) {
  const WriteCase& c = GetParam();
  IniDocument document = IniDocument::Parse(c.before);
  document.Set(c.section, c.key, c.value);
  EXPECT_EQ(document.Serialize(), c.after);
}

// A new key goes after the last line of its section, before the blank line that precedes the next
// section. A new section is appended after a blank line. Matching ignores case but keeps the
// stored key's spelling. Leading blanks of key and value are dropped but trailing value blanks
// stay. A value is cut at its first CR or LF, so "a\r\n[x]..." cannot add a section.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"NewFile", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        WriteCase{"NewKeyAtEndOfItsSection", "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s", "c", "3",
                  "[s]\r\na=1\r\nc=3\r\n\r\n[t]\r\nb=2\r\n"},
        WriteCase{"NewSectionAtEnd", "[s]\r\na=1\r\n", "t", "b", "2",
                  "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n"},
        WriteCase{"ReplacesInPlaceKeepingKeyCase", "[s]\nKey=1\nz=2\n", "S", "key", "9",
                  "[s]\r\nKey=9\r\nz=2\r\n"},
        WriteCase{"LeadingBlanksDropped", "", "s", "  k", "  v ", "[s]\r\nk=v \r\n"},
        WriteCase{"ValueCutAtLineBreak", "", "s", "k", "a\r\n[x]\r\ny=1", "[s]\r\nk=a\r\n"},
        WriteCase{"ValueCutAtLoneLf", "", "s", "k", "a\nb", "[s]\r\nk=a\r\n"},
        WriteCase{"KeepsCommentsAndBlankLines", "; note\r\n[s]\r\n\r\nk=1\r\n", "s", "k", "2",
                  "; note\r\n[s]\r\n\r\nk=2\r\n"},
        WriteCase{"EmptySectionHead", "[s]\r\n[t]\r\n", "s", "k", "1", "[s]\r\nk=1\r\n[t]\r\n"}),
    [](const auto& info) { return info.param.name; });

// dir_ is declared before host_, so the directory exists before the host is built from its path.
// Each test gets a fresh directory.
class IniFileTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(dir_.path(), dir_.path());
};

// A read of a file that does not exist yet gives an empty string. The final file bytes show the
// second section added after a blank line, with CRLF endings.
TEST_F(IniFileTest, WritesAndReadsThroughTheHost) {
  const HostText file = dir_.Join("设置.ini");
  EXPECT_EQ(host_->IniRead(file, "组合框", "甲方名称"), "");  // missing file
  ASSERT_TRUE(host_->IniWrite(file, "组合框", "甲方名称", "某甲方<|>0<||>0<|>某甲方"));
  ASSERT_TRUE(host_->IniWrite(file, "编辑框", "编辑框3", "D:\\项目"));
  EXPECT_EQ(host_->IniRead(file, "组合框", "甲方名称"), "某甲方<|>0<||>0<|>某甲方");
  EXPECT_EQ(host_->IniRead(file, "编辑框", "编辑框3"), "D:\\项目");
  EXPECT_EQ(
      testing::ReadTestFile(file),
      "[组合框]\r\n甲方名称=某甲方<|>0<||>0<|>某甲方\r\n\r\n[编辑框]\r\n编辑框3=D:\\项目\r\n");
}

// An empty section or key makes IniWrite return false without creating the file. Reads with an
// empty name give an empty string even though s/k holds v.
TEST_F(IniFileTest, EmptyNamesReadAndWriteNothing) {
  const HostText file = dir_.Join("a.ini");
  EXPECT_FALSE(host_->IniWrite(file, "", "k", "v"));
  EXPECT_FALSE(host_->IniWrite(file, "s", "", "v"));
  EXPECT_FALSE(host_->FileExists(file));
  ASSERT_TRUE(host_->IniWrite(file, "s", "k", "v"));
  EXPECT_EQ(host_->IniRead(file, "", "k"), "");
  EXPECT_EQ(host_->IniRead(file, "s", ""), "");
}

// After three rewrites the directory must hold only the INI file itself, so any other file a write
// creates must be gone when it returns.
TEST_F(IniFileTest, LeavesNoTemporaryFilesBehind) {
  const HostText file = dir_.Join("a.ini");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(host_->IniWrite(file, "s", "k", std::to_string(i)));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.fsPath())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace tarnwick
