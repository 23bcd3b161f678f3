/*
 * Builds JSON string and array literals from code page 936 text. It walks the text character by
 * character, so the bytes of a two-byte character are copied untouched and only single-byte
 * quotes, backslashes and control characters are escaped.
 */
#include "cli/cli_json.h"

namespace tarnwick {

Text JsonString(TextView text) {
  static constexpr char kHex[] = "0123456789abcdef";
  Text json = "\"";
  ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    const char c = text[index];
    if (length != 1) {
      json.append(text.substr(index, length));
    } else if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\r') {
      json += "\\r";
    } else if (c == '\t') {
      json += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      const auto byte = static_cast<unsigned char>(c);
      json += "\\u00";
      json += kHex[byte >> 4];
      json += kHex[byte & 0xF];
    } else {
      json += c;
    }
  });
  return json + "\"";
}

Text JsonStringArray(const std::vector<Text>& texts) {
  Text json = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) json += ",";
    json += JsonString(texts[i]);
  }
  return json + "]";
}

}  // namespace tarnwick
