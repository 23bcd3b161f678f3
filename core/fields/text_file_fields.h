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

FieldFill FillFieldsInText(std::string_view bytes, const TemplateFieldValues& values);

}  // namespace tarnwick
