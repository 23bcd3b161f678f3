#include "core/zip/zip_entry_name.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/text/path.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

// Strict code page 936 double-byte structure: a lead byte 0x81..0xFE and a
// trail byte 0x40..0xFE other than 0x7F. A byte 0x80 or 0xFF, a cut or a
// malformed pair is refused, because the program's texts and the system's
// converter would then disagree on where characters (and so separators)
// begin.
bool IsWellFormedCp936(TextView text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) continue;
    if (byte == 0x80 || byte == 0xFF || i + 1 == text.size()) return false;
    const auto trail = static_cast<unsigned char>(text[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringAsciiCase(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Windows opens a device for these names in any folder, with any extension.
bool IsDeviceName(TextView component) {
  TextView base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static constexpr std::array<TextView, 6> kPlain = {"CON", "PRN",    "AUX",
                                                     "NUL", "CONIN$", "CONOUT$"};
  for (TextView name : kPlain) {
    if (EqualsIgnoringAsciiCase(base, name)) return true;
  }
  if (base.size() == 4 && base[3] >= '0' && base[3] <= '9') {
    const TextView stem = base.substr(0, 3);
    return EqualsIgnoringAsciiCase(stem, "COM") || EqualsIgnoringAsciiCase(stem, "LPT");
  }
  return false;
}

bool IsForbiddenCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20) return true;
  switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
    case '?':
    case '*':
      return true;
    default:
      return false;
  }
}

bool IsAcceptableComponent(TextView component) {
  if (component.empty() || component == "." || component == "..") return false;
  bool acceptable = true;
  std::size_t lastLength = 0;
  ForEachCharacter(component, [&](std::size_t i, std::size_t length) {
    if (length == 1 && IsForbiddenCharacter(component[i])) acceptable = false;
    lastLength = length;
  });
  if (!acceptable) return false;
  // Windows drops trailing dots and spaces, so "a." would be "a" and ". ."
  // could become "..".
  if (lastLength == 1 && (component.back() == '.' || component.back() == ' ')) return false;
  return !IsDeviceName(component);
}

constexpr std::uint64_t kFlagUtf8 = 1u << 11;
constexpr std::uint16_t kUnicodePathId = 0x7075;
constexpr unsigned kHostUnix = 3;
constexpr unsigned kHostMacOs = 19;

unsigned ByteAt(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

std::uint32_t Crc32Of(std::string_view bytes) {
  return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0),
                                          reinterpret_cast<const Bytef*>(bytes.data()),
                                          static_cast<uInt>(bytes.size())));
}

// The UTF-8 name of an Info-ZIP Unicode Path field (version 1) whose CRC
// is that of `headerName`: the field stays valid only as long as the name
// it was written for.
std::optional<std::string_view> UnicodePathOf(std::string_view extra, std::string_view headerName) {
  std::size_t at = 0;
  while (extra.size() - at >= 4) {
    const unsigned id = ByteAt(extra, at) | ByteAt(extra, at + 1) << 8;
    const std::size_t size = ByteAt(extra, at + 2) | ByteAt(extra, at + 3) << 8;
    if (size > extra.size() - at - 4) break;
    const std::string_view data = extra.substr(at + 4, size);
    if (id == kUnicodePathId && size >= 5 && ByteAt(data, 0) == 1) {
      const std::uint32_t crc = ByteAt(data, 1) | ByteAt(data, 2) << 8 | ByteAt(data, 3) << 16 |
                                static_cast<std::uint32_t>(ByteAt(data, 4)) << 24;
      if (crc == Crc32Of(headerName)) return data.substr(5);
    }
    at += 4 + size;
  }
  return std::nullopt;
}

}  // namespace

bool IsAcceptableEntryComponent(TextView component) {
  return IsWellFormedCp936(component) && IsAcceptableComponent(component);
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned lead = ByteAt(bytes, i);
    std::size_t length = 0;
    std::uint32_t c = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
    } else {
      return false;
    }
    if (bytes.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned next = ByteAt(bytes, i + k);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

EntryName EntryNameOf(std::string_view headerName, std::string_view centralExtra,
                      std::uint64_t flags, std::uint64_t versionMadeBy) {
  if ((flags & kFlagUtf8) != 0) return {std::string(headerName), true};
  if (const std::optional<std::string_view> unicode = UnicodePathOf(centralExtra, headerName)) {
    return {std::string(*unicode), true};
  }
  const unsigned host = (versionMadeBy >> 8) & 0xFF;
  if (host == kHostUnix || host == kHostMacOs) {
    const bool beyondAscii = std::any_of(headerName.begin(), headerName.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x80;
    });
    if (beyondAscii && IsValidUtf8(headerName)) return {std::string(headerName), true};
  }
  return {std::string(headerName), false};
}

Text ShownEntryName(std::string_view storedName, bool utf8) {
  const Text name = utf8 ? Cp936FromUtf8(storedName) : Text(storedName);
  Text shown;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F) {
      shown += '?';
    } else if (byte < 0x80) {
      shown += name[i];
    } else if (byte != 0x80 && byte != 0xFF && i + 1 < name.size() &&
               IsWellFormedCp936(TextView(name).substr(i, 2))) {
      shown.append(name, i, 2);
      ++i;
    } else {
      shown += '?';
    }
  }
  return shown;
}

std::optional<EntryPath> EntryPathOf(std::string_view storedName, bool utf8) {
  Text name(storedName);
  if (utf8) {
    bool lossless = false;
    name = Cp936FromUtf8(storedName, &lossless);
    // A converter may put a look-alike in place of a character it cannot
    // hold ("¹" as "1"): only a name that converts back unchanged is kept.
    if (!lossless || Utf8FromCp936(name) != storedName) return std::nullopt;
  }
  if (name.empty() || name.find('\0') != Text::npos || !IsWellFormedCp936(name)) {
    return std::nullopt;
  }
  // "/" and "\" both separate (a "\" that is the second byte of a
  // character does not); the names are joined again with "\".
  std::vector<TextView> components = ComponentsOf(name);

  EntryPath result;
  if (components.size() > 1 && components.back().empty()) {
    result.endsWithSeparator = true;
    components.pop_back();
  }
  for (TextView component : components) {
    // An empty first component is a leading separator: an absolute or UNC path.
    if (!IsAcceptableComponent(component)) return std::nullopt;
    result.relative = Joined(result.relative, component);
  }
  return result;
}

}  // namespace tarnwick
