// Fields in a text file, in the file's own encoding: UTF-8 with or without
// its byte-order mark, UTF-16 (either byte order) with its mark, or else
// code page 936. The encoding is kept and every byte outside a field too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fields/file_fields.h"

namespace tarnwick {

enum class TextFileEncoding { Utf8, Utf8WithMark, Utf16Le, Utf16Be, Cp936 };

// The encoding of a text file's bytes: a byte-order mark decides; without
// one, bytes that are well-formed UTF-8 are UTF-8, others code page 936.
TextFileEncoding TextFileEncodingOf(std::string_view bytes);

// A field in the units of one encoding; no value when the field's value
// cannot be written in it.
template <typename String>
struct EncodedField {
  String name;
  std::optional<String> value;
  TextView text;  // the field as the program writes it, for messages
};

// Every field with its name and value in UTF-8.
std::vector<EncodedField<std::string>> Utf8FieldsOf(const TemplateFieldValues& values);

// The units of a UTF-16 form of well-formed UTF-8 (as Utf8FromCp936 makes).
std::u16string Utf16Of(std::string_view utf8);

// The fields of one run in every encoding a text file can have, in the
// order they are tried: made once for all the text files of a fill.
struct TextFileFields {
  explicit TextFileFields(const TemplateFieldValues& values);

  std::vector<EncodedField<std::string>> utf8;
  std::vector<EncodedField<std::string>> cp936;
  std::vector<EncodedField<std::u16string>> utf16;
};

FieldFill FillFieldsInText(std::string_view bytes, const TemplateFieldValues& values);

// The fields of `bytes`, a text in `encoding`, matched from byte `start`
// on, where a character begins (in UTF-16 an even byte); the bytes before
// it stay as they are. A whole file is filled from after its byte-order
// mark; the end of a file that holds no field before it (TextFieldStream)
// from its first character.
FieldFill FillFieldsInText(std::string_view bytes, TextFileEncoding encoding, std::size_t start,
                           const TextFileFields& fields);

}  // namespace tarnwick
