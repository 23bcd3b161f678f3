// The program's own INI format, on bytes. It follows what the Windows profile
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
//
// A file is parsed once into an index of its sections and keys; reading a
// value and setting one then cost no walk over the file, and the parsed
// form holds the file's bytes once plus one entry per section and key.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnwick {

// The longest value a reader gets back. The profile functions give at most
// 10239 bytes; this store reads far longer values, so that a long list
// comes back whole, and every value they read is read the same.
inline constexpr std::size_t kIniValueLimit = std::size_t{1} << 20;

// The largest settings file that is read or written (4 MiB): a larger one
// is no settings file of this program.
inline constexpr std::size_t kIniFileLimit = std::size_t{4} << 20;

class IniDocument {
 public:
  static IniDocument Parse(std::string_view bytes);
  // The index points into the document's own parts: moved, never copied.
  IniDocument(IniDocument&&) = default;
  IniDocument& operator=(IniDocument&&) = default;
  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;

  // The value as stored on its line (trimmed), or nothing when the section
  // or key is missing or the key's line holds no "=".
  std::optional<std::string> RawValue(std::string_view section, std::string_view key) const;

  // Sets a value. Leading blanks of the key and value are dropped, and the
  // value ends at its first CR or LF, so a value can never inject a line.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  std::string Serialize() const;

 private:
  IniDocument() = default;

  // A key line of the first section of its name, the first of its name there.
  struct Entry {
    std::string key;                   // as written, trimmed
    std::optional<std::string> value;  // nothing: a key line without "="
    bool changed = false;              // set since parsing; the line is rewritten
  };
  struct Section {
    std::string name;  // as written, trimmed
    bool inSource = false;
    // New keys go before this line of the source (behind the section's
    // last key line, or its head line).
    std::uint32_t insertBefore = 0;
    std::vector<const Entry*> newKeys;               // in the order they were set
    std::unordered_map<std::string, Entry> entries;  // by folded key
  };

  const Section* FindSection(std::string_view section) const;
  const Entry* FindEntry(std::string_view section, std::string_view key) const;

  std::string source_;
  std::uint32_t lineCount_ = 0;
  std::unordered_map<std::string, Section> sections_;  // by folded name
  std::map<std::uint32_t, const Entry*> keyLines_;     // source line of each entry
  std::map<std::uint32_t, const Section*> inserts_;    // insertBefore of sections with new keys
  std::vector<const Section*> newSections_;            // in the order they were made
};

// What a reader gets for a stored value: one pair of enclosing quotes (" or
// ') removed, then cut to kIniValueLimit bytes.
std::string IniValueForReader(std::string_view rawValue);

// What to write so that IniValueForReader gives `value` back: a value that
// begins and ends with the same quote, or with a space or tab, gets (one
// more) pair of quotes, which the reader takes off again.
std::string IniValueForFile(std::string_view value);


}  // namespace tarnwick
