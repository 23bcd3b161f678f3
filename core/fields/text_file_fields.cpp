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

// Replaces the fields in `text` from `start` on; `step` gives the length
// in units of the character at an index, so that a field is only matched
// at a character boundary. Fails, naming the field, when a field occurs
// whose value cannot be written.
template <typename String, typename Step>
FieldFill Substitute(const String& text, std::size_t start,
                     const std::vector<EncodedField<String>>& fields, Step step, String& result) {
  FieldFill fill;
  String out(text, 0, start);
  for (std::size_t i = start; i < text.size();) {
    const EncodedField<String>* found = nullptr;
    if (text[i] == '{') {
      for (const auto& field : fields) {
        if (text.compare(i, field.name.size(), field.name) == 0) {
          found = &field;
          break;
        }
      }
    }
    if (!found) {
      const std::size_t length = step(text, i);
      out.append(text, i, length);
      i += length;
      continue;
    }
    if (!found->value) {
      fill.outcome = FieldFillOutcome::CannotFill;
      fill.reason = "“" + Text(found->text) + "”的值不能以此文件的编码写入";
      return fill;
    }
    out += *found->value;
    i += found->name.size();
    fill.outcome = FieldFillOutcome::Filled;
  }
  result = std::move(out);
  return fill;
}

template <typename String>
std::size_t OneUnit(const String&, std::size_t) {
  return 1;
}

FieldFill FillUtf8(std::string_view bytes, std::size_t start, const TemplateFieldValues& values) {
  std::string filled;
  FieldFill fill =
      Substitute(std::string(bytes), start, Utf8FieldsOf(values), OneUnit<std::string>, filled);
  if (fill.outcome == FieldFillOutcome::Filled) fill.bytes = std::move(filled);
  return fill;
}

FieldFill FillUtf16(std::string_view bytes, bool bigEndian, const TemplateFieldValues& values) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(bigEndian ? byteAt(i) << 8 | byteAt(i + 1)
                                             : byteAt(i + 1) << 8 | byteAt(i));
  }
  std::vector<EncodedField<std::u16string>> fields;
  for (const EncodedField<std::string>& field : Utf8FieldsOf(values)) {
    fields.push_back({Utf16Of(field.name),
                      field.value ? std::optional(Utf16Of(*field.value)) : std::nullopt,
                      field.text});
  }
  std::u16string filled;
  // The first unit is the byte-order mark.
  FieldFill fill = Substitute(units, 1, fields, OneUnit<std::u16string>, filled);
  if (fill.outcome != FieldFillOutcome::Filled) return fill;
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

FieldFill FillCp936(std::string_view bytes, const TemplateFieldValues& values) {
  // Every value is a code page 936 text: the file can hold each of them.
  std::vector<EncodedField<std::string>> fields;
  for (const TemplateField& field : TemplateFieldsOf(values)) {
    fields.push_back({std::string(field.name), *field.value, field.name});
  }
  std::string filled;
  FieldFill fill = Substitute(
      std::string(bytes), 0, fields,
      [](const std::string& text, std::size_t i) { return CharacterLengthAt(text, i); }, filled);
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

TextFileEncoding TextFileEncodingOf(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return TextFileEncoding::Utf8WithMark;
  if (bytes.starts_with("\xFF\xFE")) return TextFileEncoding::Utf16Le;
  if (bytes.starts_with("\xFE\xFF")) return TextFileEncoding::Utf16Be;
  return IsUtf8(bytes) ? TextFileEncoding::Utf8 : TextFileEncoding::Cp936;
}

FieldFill FillFieldsInText(std::string_view bytes, const TemplateFieldValues& values) {
  switch (TextFileEncodingOf(bytes)) {
    case TextFileEncoding::Utf8:
      return FillUtf8(bytes, 0, values);
    case TextFileEncoding::Utf8WithMark:
      return FillUtf8(bytes, kUtf8Mark.size(), values);
    case TextFileEncoding::Utf16Le:
      return FillUtf16(bytes, false, values);
    case TextFileEncoding::Utf16Be:
      return FillUtf16(bytes, true, values);
    case TextFileEncoding::Cp936:
      return FillCp936(bytes, values);
  }
  return {};
}

}  // namespace tarnwick
