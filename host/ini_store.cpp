/*
 * Keeps an INI file as a list of lines, each holding its original text beside what parsing
 * recognised in it, so a write can change or insert one line and serialize every other line back
 * as it was. Lookups walk that list: first the earliest head line of a section name, then its key
 * lines up to the next head. IniRead and IniWrite connect the document to the host's file calls,
 * reading the whole file and replacing it atomically after a change.
 */
#include "host/ini_store.h"

#include "host/host_services.h"

namespace tarnwick {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

}  // namespace

bool IniNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A byte from 0x80 up leads a two-byte character, and both bytes must match exactly, so a
    // trail byte that looks like an ASCII letter is never folded; such a byte in the last position
    // is compared below unchanged, since AsciiLower leaves it alone.
    if (static_cast<unsigned char>(a[i]) >= 0x80 && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument document;
  std::string currentSection;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // CR, LF and CR LF each end one line: "a\r\nb" gives two lines, while "a\n\rb" gives three,
    // the middle one empty.
    std::size_t end = bytes.find_first_of("\r\n", start);
    std::size_t next = bytes.size();
    if (end == std::string_view::npos) {
      end = bytes.size();
    } else {
      next = end + 1;
      if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    }
    Line line;
    line.text = std::string(bytes.substr(start, end - start));
    const std::string_view trimmed = Trim(line.text);
    // rfind takes the last "]", so "[a]b]" names the section "a]b"; a line that starts with "["
    // but holds no "]" falls to the key branch.
    const std::size_t close = trimmed.rfind(']');
    if (!trimmed.empty() && trimmed.front() == '[' && close != std::string_view::npos &&
        close > 0) {
      line.isSectionHead = true;
      currentSection = std::string(Trim(trimmed.substr(1, close - 1)));
    } else if (!trimmed.empty()) {
      line.isKey = true;
      const std::size_t equals = trimmed.find('=');
      line.hasValue = equals != std::string_view::npos;
      // With no "=", substr takes the whole trimmed line as the key.
      line.key = std::string(Trim(trimmed.substr(0, equals)));
    }
    // Blank lines and head lines get the current section too; a head line gets the section it has
    // just opened.
    line.section = currentSection;
    document.lines_.push_back(std::move(line));
    start = next;
  }
  return document;
}

long IniDocument::FindSectionHead(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].isSectionHead && IniNamesEqual(lines_[i].section, section)) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

bool IniDocument::SectionExists(std::string_view section) const {
  return section.empty() || FindSectionHead(section) >= 0;
}

long IniDocument::FindKeyLine(std::string_view section, std::string_view key) const {
  // Only the first section of a name is searched: the keys from its head
  // line up to the next head line (or, for "", up to the first head line).
  std::size_t i = 0;
  if (!section.empty()) {
    const long head = FindSectionHead(section);
    if (head < 0) return -1;
    i = static_cast<std::size_t>(head) + 1;
  }
  for (; i < lines_.size() && !lines_[i].isSectionHead; ++i) {
    if (lines_[i].isKey && IniNamesEqual(lines_[i].key, key)) return static_cast<long>(i);
  }
  return -1;
}

std::optional<std::string> IniDocument::RawValue(std::string_view section,
                                                 std::string_view key) const {
  const long index = FindKeyLine(section, key);
  if (index < 0 || !lines_[static_cast<std::size_t>(index)].hasValue) return std::nullopt;
  const std::string_view text = lines_[static_cast<std::size_t>(index)].text;
  // hasValue guarantees an "=" here; "k = v " gives "v".
  return std::string(Trim(text.substr(text.find('=') + 1)));
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  key = Trim(key);
  value = TrimLeft(value);
  value = value.substr(0, value.find_first_of("\r\n"));
  Line line;
  line.isKey = true;
  line.hasValue = true;
  line.key = std::string(key);
  line.section = std::string(section);
  line.text = line.key + "=" + std::string(value);

  // An existing key keeps the file's spelling of its key and section: setting "NAME" where
  // "Name=1" stands rewrites that line as "Name=" plus the new value.
  const long existing = FindKeyLine(section, key);
  if (existing >= 0) {
    Line& old = lines_[static_cast<std::size_t>(existing)];
    line.key = old.key;
    line.section = old.section;
    line.text = old.key + "=" + std::string(value);
    old = std::move(line);
    return;
  }
  // A missing section goes at the end together with the new key, after one blank line unless the
  // document is empty or already ends in a blank line. The "" section always counts as existing.
  if (!SectionExists(section)) {
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{});
    Line head;
    head.isSectionHead = true;
    head.section = std::string(section);
    head.text = "[" + head.section + "]";
    lines_.push_back(std::move(head));
    lines_.push_back(std::move(line));
    return;
  }
  // Behind the last key line of the section (or its head line).
  std::size_t insertAt = 0;
  std::size_t i = 0;
  if (!section.empty()) {
    // SectionExists was true, so the head index cannot be -1 here.
    i = static_cast<std::size_t>(FindSectionHead(section));
    insertAt = i + 1;
    ++i;
  }
  for (; i < lines_.size() && !lines_[i].isSectionHead; ++i) {
    if (lines_[i].isKey) insertAt = i + 1;
  }
  // insertAt - 1 is then the head or a key line of that section, whose section text keeps the
  // file's spelling; for "" insertAt can stay 0 when no key precedes the first head, placing the
  // key at the very top.
  line.section = section.empty() ? std::string() : lines_[insertAt - 1].section;
  lines_.insert(lines_.begin() + static_cast<long>(insertAt), std::move(line));
}

std::string IniDocument::Serialize() const {
  std::string bytes;
  for (const Line& line : lines_) {
    bytes += line.text;
    bytes += "\r\n";
  }
  return bytes;
}

// Example: a stored "ab" in double quotes becomes ab; a single quote character alone, or quotes
// that differ at the two ends, stay as they are.
std::string IniValueForReader(std::string_view rawValue) {
  if (rawValue.size() >= 2 && (rawValue.front() == '"' || rawValue.front() == '\'') &&
      rawValue.back() == rawValue.front()) {
    rawValue = rawValue.substr(1, rawValue.size() - 2);
  }
  return std::string(rawValue.substr(0, kIniValueLimit));
}

HostText HostServices::IniRead(const HostText& file, const HostText& section, const HostText& key) {
  // An empty file name, section or key reads as an empty text, the same answer as an unreadable
  // file or a missing key.
  if (file.empty() || section.empty() || key.empty()) return {};
  const std::optional<Bytes> bytes = ReadFileBytes(file);
  if (!bytes) return {};
  const std::optional<std::string> raw = IniDocument::Parse(*bytes).RawValue(section, key);
  return raw ? IniValueForReader(*raw) : HostText();
}

bool HostServices::IniWrite(const HostText& file, const HostText& section, const HostText& key,
                            const HostText& value) {
  // A key that trims to nothing is refused; an empty value is allowed and stored as "key=".
  if (file.empty() || section.empty() || Trim(key).empty()) return false;
  std::optional<Bytes> bytes = ReadFileBytes(file);
  // A file that exists but cannot be read is left alone rather than replaced.
  if (!bytes && FileExists(file)) return false;
  // A file that does not exist yet starts from an empty document and is created by the
  // replacement.
  IniDocument document = IniDocument::Parse(bytes ? *bytes : Bytes());
  document.Set(section, key, value);
  return ReplaceFileAtomically(file, document.Serialize());
}

}  // namespace tarnwick
