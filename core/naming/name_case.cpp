#include "core/naming/name_case.h"

#include "host/code_page.h"

namespace tarnwick {
namespace {

// Simple upper-case mapping for the lower-case letters that code page 936
// holds.
char32_t UpperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;  // à..þ
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A: pairs, upper case first, except where a range of
    // pairs starts on an odd code point.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  if (c >= 0x1CD && c <= 0x1DC) return (c % 2 == 0) ? c - 1 : c;  // ǎ ǐ ǒ ǔ ǖ ǘ ǚ ǜ
  if (c == 0x1F9) return 0x1F8;                                   // ǹ
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;    // Greek α..ω
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                  // Cyrillic а..я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;                  // ѐ..џ
  if (c >= 0x2170 && c <= 0x217F) return c - 0x10;                // ⅰ..ⅿ
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;                // ａ..ｚ
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string CaseFoldedName(TextView name) {
  const std::string utf8 = Utf8FromCp936(name);
  std::string folded;
  folded.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > utf8.size()) {
      folded.append(utf8, i, std::string::npos);
      break;
    }
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    AppendUtf8(folded, UpperOf(c));
    i += length;
  }
  return folded;
}

}  // namespace tarnwick
