// A text file filled as it comes gives the bytes and the outcome of the
// whole file's fill however its content is cut into pieces, and holds
// nothing of a file before the first place a field may stand.
#include "core/fields/text_field_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "core/fields/text_file_fields.h"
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
  values.folderName = "2304BJ北京某项目";
  return values;
}

std::string Utf8(TextView cp936) { return Utf8FromCp936(cp936); }

std::string Utf16(TextView cp936, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : Utf16Of(Utf8FromCp936(cp936))) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

struct Streamed {
  std::string bytes;
  FieldFill outcome;
};

// The content given to a stream in pieces that end at `cuts`; `lastKnown`:
// the last piece is told to be the last.
Streamed StreamInPieces(TextFieldStream& stream, std::string_view content,
                        const std::vector<std::size_t>& cuts, bool lastKnown) {
  Streamed result;
  const TextFieldStream::Write write = [&](const char* data, std::size_t size) {
    result.bytes.append(data, size);
    return true;
  };
  stream.Start();
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    EXPECT_TRUE(stream.Add(content.substr(from, cut - from), false, write));
    from = cut;
  }
  EXPECT_TRUE(stream.Add(content.substr(from), lastKnown, write));
  EXPECT_TRUE(stream.End(write, result.outcome));
  return result;
}

void ExpectSameAsWholeFill(TextFieldStream& stream, const std::string& content,
                           const std::vector<std::size_t>& cuts) {
  const FieldFill whole = FillFieldsInText(content, ExampleValues());
  std::string cutsText;
  for (const std::size_t cut : cuts) cutsText += std::to_string(cut) + " ";
  for (const bool lastKnown : {false, true}) {
    const Streamed streamed = StreamInPieces(stream, content, cuts, lastKnown);
    ASSERT_EQ(streamed.outcome.outcome, whole.outcome) << "cut at " << cutsText;
    EXPECT_EQ(streamed.outcome.reason, whole.reason) << "cut at " << cutsText;
    EXPECT_EQ(streamed.bytes, whole.outcome == FieldFillOutcome::Filled ? whole.bytes : content)
        << "cut at " << cutsText;
  }
}

struct StreamCase {
  const char* label;
  std::string bytes;
};

class TextFieldStreamCases : public ::testing::TestWithParam<StreamCase> {};

// Every way of cutting the file in two, and in three around each place.
TEST_P(TextFieldStreamCases, GivesTheWholeFilesFillWhereverThePiecesEnd) {
  const std::string& content = GetParam().bytes;
  TextFieldStream stream(ExampleValues());
  ExpectSameAsWholeFill(stream, content, {});
  for (std::size_t cut = 0; cut <= content.size(); ++cut) {
    ExpectSameAsWholeFill(stream, content, {cut});
    if (cut + 1 <= content.size()) ExpectSameAsWholeFill(stream, content, {cut, cut + 1});
  }
}

const Text kLine = "项目：{项目名称}，{城市首字母}{自定字符}。\r\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFieldStreamCases,
    ::testing::Values(
        StreamCase{"Empty", ""}, StreamCase{"Brace", "{"}, StreamCase{"HighByte", "\xFF"},
        StreamCase{"MarkOnly", "\xEF\xBB\xBF"}, StreamCase{"PartOfMark", "\xEF\xBB"},
        StreamCase{"Utf16MarkOnly", "\xFF\xFE"}, StreamCase{"Utf8", Utf8(kLine + kLine)},
        StreamCase{"Utf8WithMark", "\xEF\xBB\xBF" + Utf8(kLine)},
        StreamCase{"Utf16Le", "\xFF\xFE" + Utf16(kLine, false)},
        StreamCase{"Utf16Be", "\xFE\xFF" + Utf16(kLine, true)},
        StreamCase{"Utf16OddByte", "\xFF\xFE" + Utf16("{甲方名称}", false) + "!"},
        // A name one byte off the units is no field.
        StreamCase{"Utf16LeOffUnits",
                   "\xFF\xFE"
                   "x" +
                       Utf16("{甲方名称}", false) + "y"},
        StreamCase{"Utf16BeOffUnits",
                   "\xFE\xFF"
                   "x" +
                       Utf16("{甲方名称}", true) + "y"},
        StreamCase{"Cp936", kLine + kLine}, StreamCase{"NoField", Utf8("{未知} 与 {} 无字段")},
        // 0x81 0x7B is one code page 936 character whose second byte is
        // "{": no field starts there, whichever encoding's name follows.
        StreamCase{"Cp936SecondByteBrace", "\x81{项目名称}"},
        StreamCase{"Utf8NameAtSecondByte", "\x81" + Utf8("{项目名称}") + "\xFF"},
        StreamCase{"Cp936PairsBeforeBrace", "\x81\x82\x83{项目名称}"},
        // Well-formed UTF-8 up to the field, not after it: code page 936.
        StreamCase{"Utf8UntilAfterTheField", Utf8("项目{项目名称}") + "\xFF" + Utf8("{甲方名称}")},
        StreamCase{"NotUtf8BeforeTheField", "\xFF{项目名称}"},
        StreamCase{"CutUtf8BeforeTheField", "\xE9" + Utf8("{项目名称}")},
        StreamCase{"Cp936CharacterBeforeTheField", "\xE9\x81{项目名称}"},
        // The value's bytes are no code page 936 text: a Unicode file
        // cannot hold it; the first field decides before it.
        StreamCase{"ValueWithoutUnicodeForm", Utf8("{项目名称}专业：{专业名称}")},
        StreamCase{"ValueWithoutUnicodeFormInUtf16", "\xFF\xFE" + Utf16("{专业名称}", false)},
        StreamCase{"ValueInCp936File", "专业：{专业名称}"}),
    [](const auto& info) { return std::string(info.param.label); });

// Texts of random pieces: names of fields in each encoding, braces, bytes
// of every kind, sometimes a byte-order mark; cut at random places.
TEST(TextFieldStream, GivesTheWholeFilesFillForRandomTextsAndCuts) {
  const std::vector<std::string> pieces = {"{",
                                           "}",
                                           "a",
                                           "\r\n",
                                           std::string(1, '\0'),
                                           "\x81",
                                           "\xFF",
                                           "\xE9",
                                           "\x81{",
                                           "项",
                                           Utf8("项"),
                                           "{项目名称}",
                                           Utf8("{项目名称}"),
                                           Utf16("{项目名称}", false),
                                           Utf16("{项目名称}", true),
                                           "{专业名称}",
                                           Utf8("{专业名称}"),
                                           "{城市首字母}",
                                           Utf8("{城市首字母}"),
                                           Utf16("{城市首字母}", false),
                                           Utf16("{城市首字母}", true),
                                           "{项目",
                                           "名称}"};
  const std::vector<std::string> marks = {"", "", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  std::mt19937 random(20261214);
  TextFieldStream stream(ExampleValues());
  for (int round = 0; round < 3000; ++round) {
    std::string content = marks[random() % marks.size()];
    const std::size_t count = random() % 12;
    for (std::size_t i = 0; i < count; ++i) content += pieces[random() % pieces.size()];
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < content.size(); at += 1 + random() % 9) {
      if (random() % 2 == 0) cuts.push_back(at);
    }
    ExpectSameAsWholeFill(stream, content, cuts);
    if (HasFatalFailure()) return;
  }
}

// What is held is the content from the first field's name on, and of a
// text without one only a few bytes that may begin one.
TEST(TextFieldStream, HoldsATextOnlyFromItsFirstField) {
  const std::string line = Utf8("第 12 行，{ 未知 } 与 {项目}，图纸 {}\n");
  std::string content;
  while (content.size() < 1000000) content += line;
  const std::size_t field = content.size() - 10 * line.size();
  const std::string withField =
      content.substr(0, field) + Utf8("{项目名称}") + content.substr(field);
  TextFieldStream stream(ExampleValues());
  for (const std::string* text : std::initializer_list<const std::string*>{&content, &withField}) {
    std::size_t mostHeld = 0;
    std::string written;
    const TextFieldStream::Write write = [&](const char* data, std::size_t size) {
      written.append(data, size);
      return true;
    };
    stream.Start();
    for (std::size_t at = 0; at < text->size(); at += 65536) {
      ASSERT_TRUE(stream.Add(std::string_view(*text).substr(at, 65536), false, write));
      mostHeld = std::max(mostHeld, stream.held());
    }
    FieldFill outcome;
    ASSERT_TRUE(stream.End(write, outcome));
    if (text == &content) {
      EXPECT_EQ(outcome.outcome, FieldFillOutcome::Unchanged);
      EXPECT_EQ(written, content);
      EXPECT_LT(mostHeld, 64u);
    } else {
      EXPECT_EQ(outcome.outcome, FieldFillOutcome::Filled);
      EXPECT_EQ(written, content.substr(0, field) + Utf8("某项目") + content.substr(field));
      EXPECT_LE(mostHeld, withField.size() - field);
    }
  }
}

}  // namespace
}  // namespace tarnwick
