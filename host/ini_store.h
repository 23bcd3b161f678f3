// The program's own INI store, on bytes. It follows what the Windows profile
// functions do under code page 936, so that files move freely between the
// two, but it never depends on the system code page.
//
// Reading: lines end at CR, LF or CR LF; a line whose first non-blank byte
// is "[" and that holds a later "]" starts a section named by the text up to
// the last "]", trimmed; keys before the first section belong to the section
// ""; a key is the text before the first "=", trimmed; its value is the rest,
// trimmed of spaces and tabs. Names match ignoring the case of ASCII letters
// (never of the second byte of a two-byte character); the first section of a
// name and the first key of a name win.
//
// Writing keeps every other line as it was, replaces the line of an existing
// key, appends a new key after the last key of its section and a new
// section at the end of the file, and ends every line with CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The longest value a reader gets back (the profile functions' limit for a
// buffer of 10240 bytes).
inline constexpr std::size_t kIniValueLimit = 10239;

class IniDocument {
 public:
  static IniDocument Parse(std::string_view bytes);

  // The value as stored on its line (trimmed), or nothing when the section
  // or key is missing or the key's line holds no "=".
  std::optional<std::string> RawValue(std::string_view section, std::string_view key) const;

  // Sets a value. Leading blanks of the key and value are dropped, and the
  // value ends at its first CR or LF, so a value can never inject a line.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  std::string Serialize() const;

 private:
  struct Line {
    std::string text;     // the line without its line break
    std::string section;  // the section it belongs to ("" before the first)
    bool isSectionHead = false;
    bool isKey = false;
    std::string key;  // trimmed key name when isKey
    bool hasValue = false;
  };
  // Index of the first head line of a section, or -1 (the "" section has none).
  long FindSectionHead(std::string_view section) const;
  long FindKeyLine(std::string_view section, std::string_view key) const;
  bool SectionExists(std::string_view section) const;

  std::vector<Line> lines_;
};

// What a reader gets for a stored value: one pair of enclosing quotes (" or
// ') removed, then cut to kIniValueLimit bytes.
std::string IniValueForReader(std::string_view rawValue);

// Compares two names ignoring the case of ASCII letters, stepping over
// two-byte characters whole.
bool IniNamesEqual(std::string_view a, std::string_view b);

}  // namespace tarnwick
