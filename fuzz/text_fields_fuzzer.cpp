// Fills the fields of a fuzzed text file twice: whole, and as it comes in
// pieces cut where the input says (TextFieldStream, as the writer fills a
// file). Both must give the same bytes and the same outcome, with the same
// reason. The first byte picks the pieces' lengths and whether the last
// piece is told to be the last; the rest is the file, where the bytes
// 0x01-0x09 stand for the nine fields' names as the program holds them,
// 0x11-0x19 for their UTF-8 forms, 0x0B and 0x0C for the project name's
// UTF-16 forms (little- and big-endian), so that fields in every encoding,
// cut anywhere, are easy to reach.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/fields/template_fields.h"
#include "core/fields/text_field_stream.h"
#include "core/fields/text_file_fields.h"
#include "fuzz/fuzz_sandbox.h"
#include "host/code_page.h"

namespace {

using tarnwick::FieldFill;
using tarnwick::FieldFillOutcome;
using tarnwick::fuzz::Require;

const tarnwick::TemplateFieldValues& Values() {
  static const tarnwick::TemplateFieldValues values = [] {
    tarnwick::TemplateFieldValues v;
    v.creationDate = "2304";
    v.projectCity = "\xB1\xB1\xBE\xA9";  // 北京
    v.cityInitials = "BJ";
    v.clientName = "{\xBC\xD7\xB7\xBD}";  // a value that looks like a field
    v.disciplineName = "\xB9";            // a cut character: no Unicode form
    v.projectName = "\xC4\xB3\xCF\xEE\xC4\xBF";
    v.folderName = "";
    v.projectNumber = "2023-008";
    return v;
  }();
  return values;
}

std::string Utf16(std::string_view utf8, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : tarnwick::Utf16Of(utf8)) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string ContentOf(std::string_view input) {
  const auto fields = tarnwick::TemplateFieldsOf(Values());
  std::string content;
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x01 && byte <= 0x09) {
      content += fields[byte - 0x01].name;
    } else if (byte >= 0x11 && byte <= 0x19) {
      content += tarnwick::Utf8FromCp936(fields[byte - 0x11].name);
    } else if (byte == 0x0B || byte == 0x0C) {
      content += Utf16(tarnwick::Utf8FromCp936(fields[5].name), byte == 0x0C);
    } else {
      content += c;
    }
  }
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned choice = data[0];
  const std::string content =
      ContentOf(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  const FieldFill whole = tarnwick::FillFieldsInText(content, Values());

  static tarnwick::TextFieldStream stream(Values());
  std::string streamed;
  const tarnwick::TextFieldStream::Write write = [&](const char* bytes, std::size_t count) {
    streamed.append(bytes, count);
    return true;
  };
  stream.Start();
  // Pieces of 1 to 16 bytes, their lengths from a small generator.
  std::uint32_t state = choice * 2654435761u + 1;
  std::size_t at = 0;
  while (at < content.size()) {
    state = state * 1103515245u + 12345u;
    const std::size_t length = std::min<std::size_t>(1 + (state >> 16) % 16, content.size() - at);
    const bool last = at + length == content.size() && (choice & 1) != 0;
    Require(stream.Add(std::string_view(content).substr(at, length), last, write));
    at += length;
  }
  FieldFill outcome;
  Require(stream.End(write, outcome));

  Require(outcome.outcome == whole.outcome);
  Require(outcome.reason == whole.reason);
  Require(streamed == (whole.outcome == FieldFillOutcome::Filled ? whole.bytes : content));
  return 0;
}
