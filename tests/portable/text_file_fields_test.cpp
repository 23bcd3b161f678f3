// Fields inside text files: each encoding found and kept, fields matched at
// character boundaries only, everything else byte for byte.
#include "core/fields/text_file_fields.h"

#include <gtest/gtest.h>

#include "core/fields/file_fields.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

TemplateFieldValues ExampleValues() {
  TemplateFieldValues values;
  values.creationDate = "2304";
  values.projectCity = "北京";
  values.cityInitials = "BJ";
  values.clientName = "甲方";
  values.disciplineName = "\xB9";  // a cut character: no Unicode form
  values.projectName = "某项目";
  values.customCharacters = "";
  values.folderName = "2304BJ北京某项目";
  return values;
}

// Source literals are code page 936; these give the other encodings.
std::string Utf8(TextView cp936) { return Utf8FromCp936(cp936); }

std::string Utf16(TextView cp936, bool bigEndian) {
  const std::string utf8 = Utf8FromCp936(cp936);
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : Utf16Of(utf8)) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

struct TextCase {
  const char* label;
  std::string bytes;
  FieldFillOutcome outcome;
  std::string expected;  // the filled bytes, for Filled
};

class TextFileFields : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFileFields, FillsInTheFilesOwnEncoding) {
  const TextCase& c = GetParam();
  const FieldFill fill = FillFieldsInFile("说明.txt", c.bytes, ExampleValues());
  EXPECT_EQ(fill.outcome, c.outcome);
  if (c.outcome == FieldFillOutcome::Filled) {
    EXPECT_EQ(fill.bytes, c.expected);
  }
  if (c.outcome == FieldFillOutcome::CannotFill) {
    EXPECT_NE(fill.reason.find("{专业名称}"), Text::npos) << fill.reason;
  }
}

const Text kLine = "项目：{项目名称}，{城市首字母}{自定字符}。\r\n";
const Text kFilledLine = "项目：某项目，BJ。\r\n";

INSTANTIATE_TEST_SUITE_P(
    Encodings, TextFileFields,
    ::testing::Values(
        TextCase{"Utf8", Utf8(kLine), FieldFillOutcome::Filled, Utf8(kFilledLine)},
        TextCase{"Utf8WithMark", "\xEF\xBB\xBF" + Utf8(kLine), FieldFillOutcome::Filled,
                 "\xEF\xBB\xBF" + Utf8(kFilledLine)},
        TextCase{"Utf16Le", Utf16(kLine, false), FieldFillOutcome::Filled,
                 Utf16(kFilledLine, false)},
        TextCase{"Utf16Be", Utf16(kLine, true), FieldFillOutcome::Filled, Utf16(kFilledLine, true)},
        TextCase{"Cp936", kLine, FieldFillOutcome::Filled, kFilledLine},
        // An odd last byte of a UTF-16 file stays after the filled units.
        TextCase{"Utf16OddByte", Utf16("{甲方名称}", false) + "!", FieldFillOutcome::Filled,
                 Utf16("甲方", false) + "!"},
        // Unknown fields and braces that are no field stay; a field inside
        // braces is still one.
        TextCase{"UnknownAndBraces", Utf8("{未知}{ }{{项目名称}}{项目名称"),
                 FieldFillOutcome::Filled, Utf8("{未知}{ }{某项目}{项目名称")},
        TextCase{"NoField", Utf8("{未知} 与 {}"), FieldFillOutcome::Unchanged, ""},
        TextCase{"NoFieldInUtf16", Utf16("无字段", true), FieldFillOutcome::Unchanged, ""},
        // 0x81 0x7B is one code page 936 character whose second byte is
        // "{": no field starts there.
        TextCase{"Cp936SecondByteBrace", "\x81{项目名称}", FieldFillOutcome::Unchanged, ""},
        // The value's bytes are no code page 936 text: a Unicode file
        // cannot hold it, a code page 936 file takes the bytes as they are.
        TextCase{"ValueWithoutUnicodeForm", Utf8("专业：{专业名称}"), FieldFillOutcome::CannotFill,
                 ""},
        TextCase{"ValueWithoutUnicodeFormInUtf16", Utf16("{专业名称}", false),
                 FieldFillOutcome::CannotFill, ""},
        TextCase{"ValueInCp936File", "专业：{专业名称}", FieldFillOutcome::Filled, "专业：\xB9"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TextFileEncoding, MarkOrElseWellFormedUtf8DecidesTheEncoding) {
  EXPECT_EQ(TextFileEncodingOf("\xEF\xBB\xBF"
                               "abc"),
            TextFileEncoding::Utf8WithMark);
  EXPECT_EQ(TextFileEncodingOf("\xFF\xFE"
                               "a\0"),
            TextFileEncoding::Utf16Le);
  EXPECT_EQ(TextFileEncodingOf("\xFE\xFF"
                               "\0a"),
            TextFileEncoding::Utf16Be);
  EXPECT_EQ(TextFileEncodingOf("plain"), TextFileEncoding::Utf8);
  EXPECT_EQ(TextFileEncodingOf(Utf8("项目")), TextFileEncoding::Utf8);
  EXPECT_EQ(TextFileEncodingOf("项目"), TextFileEncoding::Cp936);
}

struct KindCase {
  const char* name;
  bool filled;
};

class FileKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(FileKinds, OnlyTheFilledKindsAreRead) {
  const KindCase& c = GetParam();
  EXPECT_EQ(HoldsFillableContent(c.name), c.filled);
  const FieldFill fill = FillFieldsInFile(c.name, Utf8("{项目名称}"), ExampleValues());
  EXPECT_EQ(fill.outcome, c.filled ? FieldFillOutcome::Filled : FieldFillOutcome::Unchanged);
}

INSTANTIATE_TEST_SUITE_P(Names, FileKinds,
                         ::testing::Values(KindCase{"a.txt", true}, KindCase{"图纸.CSV", true},
                                           KindCase{"README.Md", true}, KindCase{"x.ini", true},
                                           KindCase{"x.html", true}, KindCase{"x.HTM", true},
                                           KindCase{"x.xml", true}, KindCase{"x.json", true},
                                           KindCase{"x.png", false}, KindCase{"txt", false},
                                           KindCase{"x.txt.bak", false}, KindCase{"x.dwg", false}));

TEST(FileFields, LargerFilesAreLeftAsTheyAre) {
  const Text field = "{项目名称}";
  std::string bytes(kFieldFileLimit + 1, 'a');
  bytes.replace(0, field.size(), field);
  EXPECT_EQ(FillFieldsInFile("大.txt", bytes, ExampleValues()).outcome,
            FieldFillOutcome::Unchanged);
}

}  // namespace
}  // namespace tarnwick
