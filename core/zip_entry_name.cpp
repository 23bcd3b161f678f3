#include "core/zip_entry_name.h"

#include <array>
#include <vector>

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

}  // namespace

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
  // Well-formed, a "/" is never the second byte of a character; a "\" may
  // be, so everything below walks characters.
  name = ReplaceAll(name, "/", "\\");

  std::vector<TextView> components;
  std::size_t start = 0;
  ForEachCharacter(name, [&](std::size_t i, std::size_t length) {
    if (length == 1 && name[i] == '\\') {
      components.push_back(TextView(name).substr(start, i - start));
      start = i + 1;
    }
  });
  components.push_back(TextView(name).substr(start));

  EntryPath result;
  if (components.size() > 1 && components.back().empty()) {
    result.endsWithSeparator = true;
    components.pop_back();
  }
  for (TextView component : components) {
    // An empty first component is a leading separator: an absolute or UNC path.
    if (!IsAcceptableComponent(component)) return std::nullopt;
    if (!result.relative.empty()) result.relative += '\\';
    result.relative.append(component);
  }
  return result;
}

}  // namespace tarnwick
