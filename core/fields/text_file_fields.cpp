#include "core/fields/text_file_fields.h"

#include "core/text/csv_records.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

// The value as UTF-8, or nothing when its bytes are not a code page 936
// text (a cut character, a byte with no character): it cannot be written
// in a Unicode encoding without changing it.
std::optional<std::string> Utf8ValueOf(const Text& value) {
  std::string utf8 = Utf8FromCp936(value);
  bool lossless = false;
  if (Cp936FromUtf8(utf8, &lossless) != value || !lossless) return std::nullopt;
  return utf8;
}

// Replaces the fields in `text` from `start` on into `result`; `next`
// gives the index after the character at an index (or the next index
// where a field can begin), so that a field is only matched where a
// character begins. Fails, naming the field, when a field occurs whose
// value cannot be written. `result` holds the filled text only when the
// outcome is Filled.
template <typename Char, typename Next>
FieldFill Substitute(std::basic_string_view<Char> text, std::size_t start,
                     const std::vector<EncodedField<std::basic_string<Char>>>& fields, Next next,
                     std::basic_string<Char>& result) {
  FieldFill fill;
  std::size_t copied = 0;  // what comes before is in `result` already
  for (std::size_t i = start; i < text.size();) {
    const EncodedField<std::basic_string<Char>>* found = nullptr;
    if (text[i] == Char('{')) {
      for (const auto& field : fields) {
        if (text.compare(i, field.name.size(), field.name) == 0) {
          found = &field;
          break;
        }
      }
    }
    if (!found) {
      i = next(text, i);
      continue;
    }
    if (!found->value) {
      fill.outcome = FieldFillOutcome::CannotFill;
      fill.reason = "“" + Text(found->text) + "”的值不能以此文件的编码写入";
      return fill;
    }
    if (fill.outcome != FieldFillOutcome::Filled) result.reserve(text.size());
    result.append(text.substr(copied, i - copied));
    result += *found->value;
    i += found->name.size();
    copied = i;
    fill.outcome = FieldFillOutcome::Filled;
  }
  if (fill.outcome == FieldFillOutcome::Filled) result.append(text.substr(copied));
  return fill;
}

// In a Unicode encoding every "{" can begin a field.
template <typename Char>
std::size_t NextBrace(std::basic_string_view<Char> text, std::size_t i) {
  const std::size_t brace = text.find(Char('{'), i + 1);
  return brace == std::basic_string_view<Char>::npos ? text.size() : brace;
}

FieldFill FillUtf8(std::string_view bytes, std::size_t start,
                   const std::vector<EncodedField<std::string>>& fields) {
  std::string filled;
  FieldFill fill = Substitute(bytes, start, fields, NextBrace<char>, filled);
  if (fill.outcome == FieldFillOutcome::Filled) fill.bytes = std::move(filled);
  return fill;
}

FieldFill FillUtf16(std::string_view bytes, bool bigEndian, std::size_t start,
                    const std::vector<EncodedField<std::u16string>>& fields) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(bigEndian ? byteAt(i) << 8 | byteAt(i + 1)
                                             : byteAt(i + 1) << 8 | byteAt(i));
  }
  std::u16string filled;
  FieldFill fill =
      Substitute(std::u16string_view(units), start / 2, fields, NextBrace<char16_t>, filled);
  if (fill.outcome != FieldFillOutcome::Filled) return fill;
  fill.bytes.reserve(filled.size() * 2 + 1);
  for (const char16_t unit : filled) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    fill.bytes += bigEndian ? high : low;
    fill.bytes += bigEndian ? low : high;
  }
  // An odd last byte belongs to no unit; it stays.
  if (bytes.size() % 2 != 0) fill.bytes += bytes.back();
  return fill;
}

FieldFill FillCp936(std::string_view bytes, std::size_t start,
                    const std::vector<EncodedField<std::string>>& fields) {
  std::string filled;
  FieldFill fill = Substitute(
      bytes, start, fields,
      [](std::string_view text, std::size_t i) { return i + CharacterLengthAt(text, i); }, filled);
  if (fill.outcome == FieldFillOutcome::Filled) fill.bytes = std::move(filled);
  return fill;
}

}  // namespace

std::u16string Utf16Of(std::string_view utf8) {
  std::u16string units;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (code >> 10));
      units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
    i += length;
  }
  return units;
}

std::vector<EncodedField<std::string>> Utf8FieldsOf(const TemplateFieldValues& values) {
  std::vector<EncodedField<std::string>> fields;
  for (const TemplateField& field : TemplateFieldsOf(values)) {
    fields.push_back({Utf8FromCp936(field.name), Utf8ValueOf(*field.value), field.name});
  }
  return fields;
}

TextFileFields::TextFileFields(const TemplateFieldValues& values) : utf8(Utf8FieldsOf(values)) {
  // Every value is a code page 936 text: such a file can hold each of them.
  for (const TemplateField& field : TemplateFieldsOf(values)) {
    cp936.push_back({std::string(field.name), *field.value, field.name});
  }
  for (const EncodedField<std::string>& field : utf8) {
    utf16.push_back({Utf16Of(field.name),
                     field.value ? std::optional(Utf16Of(*field.value)) : std::nullopt,
                     field.text});
  }
}

TextFileEncoding TextFileEncodingOf(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return TextFileEncoding::Utf8WithMark;
  if (bytes.starts_with("\xFF\xFE")) return TextFileEncoding::Utf16Le;
  if (bytes.starts_with("\xFE\xFF")) return TextFileEncoding::Utf16Be;
  return IsUtf8(bytes) ? TextFileEncoding::Utf8 : TextFileEncoding::Cp936;
}

FieldFill FillFieldsInText(std::string_view bytes, const TemplateFieldValues& values) {
  const TextFileEncoding encoding = TextFileEncodingOf(bytes);
  std::size_t mark = 0;
  switch (encoding) {
    case TextFileEncoding::Utf8WithMark:
      mark = kUtf8Mark.size();
      break;
    case TextFileEncoding::Utf16Le:
    case TextFileEncoding::Utf16Be:
      mark = 2;
      break;
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Cp936:
      break;
  }
  return FillFieldsInText(bytes, encoding, mark, TextFileFields(values));
}

FieldFill FillFieldsInText(std::string_view bytes, TextFileEncoding encoding, std::size_t start,
                           const TextFileFields& fields) {
  switch (encoding) {
    case TextFileEncoding::Utf8:
    case TextFileEncoding::Utf8WithMark:
      return FillUtf8(bytes, start, fields.utf8);
    case TextFileEncoding::Utf16Le:
      return FillUtf16(bytes, false, start, fields.utf16);
    case TextFileEncoding::Utf16Be:
      return FillUtf16(bytes, true, start, fields.utf16);
    case TextFileEncoding::Cp936:
      return FillCp936(bytes, start, fields.cp936);
  }
  return {};
}

}  // namespace tarnwick
