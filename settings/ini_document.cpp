/*
 * Parses INI bytes once into sections keyed by folded name, each holding its entries keyed by
 * folded key, and records the source line of each first key and the line before which each source
 * section takes new keys. RawValue reads through that index; Set changes or adds entries, queueing
 * new keys of source sections in inserts_ and new sections in newSections_. Serialize walks the
 * kept source again line by line, copying untouched lines, rewriting changed key lines, placing
 * queued keys before their recorded line and appending new sections last. The index holds pointers
 * to map elements, which stay in place as the unordered maps grow.
 */
#include "settings/ini_document.h"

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

// Adds 0x20, the ASCII distance from 'A' to 'a'; every byte outside A to Z passes unchanged.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// The name with every ASCII letter in lower case, two-byte characters kept
// whole: two names are equal for the INI store when their folded forms are.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    // A byte of 0x80 or more opens a two-byte character, so its next byte is skipped unfolded: a
    // trail byte 0x41 stays 'A'. A lead byte at the very end is kept as it is.
    if (static_cast<unsigned char>(folded[i]) >= 0x80 && i + 1 < folded.size()) {
      ++i;
      continue;
    }
    folded[i] = AsciiLower(folded[i]);
  }
  return folded;
}

// Calls `visit(lineNumber, text)` for every line of the bytes.
template <typename Visitor>
void ForEachLine(std::string_view bytes, Visitor&& visit) {
  std::size_t start = 0;
  std::uint32_t number = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    std::size_t next = bytes.size();
    if (end == std::string_view::npos) {
      end = bytes.size();
    } else {
      next = end + 1;
      // A CR directly followed by LF ends one line, not two; a break at the very end gives no
      // empty last line, so "a\r\n" is the single line "a".
      if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    }
    visit(number++, bytes.substr(start, end - start));
    start = next;
  }
}

// The section name of a head line, or nothing for any other line.
std::optional<std::string_view> SectionHeadName(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  const std::size_t close = trimmed.rfind(']');
  if (trimmed.empty() || trimmed.front() != '[' || close == std::string_view::npos || close == 0) {
    return std::nullopt;
  }
  // The name runs to the last ']': "[a]b]" names "a]b", "[a] x" names "a", and "[]" names "",
  // which matches the start section and so is ignored.
  return Trim(trimmed.substr(1, close - 1));
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument document;
  document.source_ = std::string(bytes);
  // The section "" holds the keys before the first head line.
  Section* current = &document.sections_[""];
  current->inSource = true;
  ForEachLine(document.source_, [&](std::uint32_t number, std::string_view line) {
    // Set on every line, so after the walk it is the line count, the insert line Serialize checks
    // after the last line.
    document.lineCount_ = number + 1;
    if (const auto name = SectionHeadName(line)) {
      auto [it, isNew] = document.sections_.try_emplace(Folded(*name));
      // Only the first section of a name counts; the keys of a later one
      // are never read or written.
      current = isNew ? &it->second : nullptr;
      if (current != nullptr) {
        current->name = std::string(*name);
        current->inSource = true;
        // Until a key line follows, new keys of this section go right behind its head line.
        current->insertBefore = number + 1;
      }
      return;
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || current == nullptr) return;
    const std::size_t equals = trimmed.find('=');
    const std::string_view key = Trim(trimmed.substr(0, equals));
    // Any non-blank line here moves the insert point behind it, with or without "=", even a
    // repeated key.
    current->insertBefore = number + 1;
    auto [it, isNew] = current->entries.try_emplace(Folded(key));
    // A repeated key keeps the first one's value and line; its own line is later copied unchanged.
    if (!isNew) return;
    it->second.key = std::string(key);
    if (equals != std::string_view::npos)
      it->second.value = std::string(Trim(trimmed.substr(equals + 1)));
    // Only first keys get a line here, so Serialize can rewrite no other line.
    document.keyLines_[number] = &it->second;
  });
  return document;
}

const IniDocument::Section* IniDocument::FindSection(std::string_view section) const {
  const auto it = sections_.find(Folded(section));
  return it == sections_.end() ? nullptr : &it->second;
}

const IniDocument::Entry* IniDocument::FindEntry(std::string_view section,
                                                 std::string_view key) const {
  const Section* found = FindSection(section);
  if (found == nullptr) return nullptr;
  const auto it = found->entries.find(Folded(key));
  return it == found->entries.end() ? nullptr : &it->second;
}

std::optional<std::string> IniDocument::RawValue(std::string_view section,
                                                 std::string_view key) const {
  const Entry* entry = FindEntry(section, key);
  if (entry == nullptr) return std::nullopt;
  return entry->value;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  key = Trim(key);
  value = TrimLeft(value);
  // For example "  a b \r\nc" becomes "a b "; the trailing blank stays.
  value = value.substr(0, value.find_first_of("\r\n"));

  auto [sectionIt, isNewSection] = sections_.try_emplace(Folded(section));
  Section& target = sectionIt->second;
  if (isNewSection) {
    target.name = std::string(section);
    // A new section has no source line, so Serialize writes it at the end instead of through
    // inserts_.
    newSections_.push_back(&target);
  }
  auto [entryIt, isNewKey] = target.entries.try_emplace(Folded(key));
  Entry& entry = entryIt->second;
  if (isNewKey) {
    entry.key = std::string(key);
    target.newKeys.push_back(&entry);
    // Setting the same new key again adds nothing here, since isNewKey is then false.
    if (target.inSource) inserts_[target.insertBefore] = &target;
  }
  entry.value = std::string(value);
  entry.changed = true;
}

std::string IniDocument::Serialize() const {
  std::string bytes;
  bytes.reserve(source_.size() + 4096);
  bool lastLineBlank = true;  // nothing written yet: a new section needs no blank line before it
  const auto writeLine = [&](std::string_view text) {
    bytes += text;
    bytes += "\r\n";
    lastLineBlank = Trim(text).empty();
  };
  const auto writeEntry = [&](const Entry& entry) {
    writeLine(entry.key + "=" + entry.value.value_or(""));
  };
  const auto writeInsertsBefore = [&](std::uint32_t line) {
    const auto it = inserts_.find(line);
    if (it == inserts_.end()) return;
    for (const Entry* entry : it->second->newKeys) writeEntry(*entry);
  };
  ForEachLine(source_, [&](std::uint32_t number, std::string_view line) {
    writeInsertsBefore(number);
    const auto keyLine = keyLines_.find(number);
    // Unchanged lines keep their bytes, but every line, the last one too, ends with CR LF.
    if (keyLine != keyLines_.end() && keyLine->second->changed) {
      writeEntry(*keyLine->second);
    } else {
      writeLine(line);
    }
  });
  // Keys of a section whose last line ends the file go after it.
  writeInsertsBefore(lineCount_);
  for (const Section* section : newSections_) {
    if (!lastLineBlank) writeLine("");
    // The section "" has no head line: its keys go at the very start.
    if (section->name.empty()) continue;
    writeLine("[" + section->name + "]");
    for (const Entry* entry : section->newKeys) writeEntry(*entry);
  }
  return bytes;
}

std::string IniValueForReader(std::string_view rawValue) {
  if (rawValue.size() >= 2 && (rawValue.front() == '"' || rawValue.front() == '\'') &&
      rawValue.back() == rawValue.front()) {
    // For example "\"a b\"" gives "a b", while "\"a" keeps its quote because the ends differ.
    rawValue = rawValue.substr(1, rawValue.size() - 2);
  }
  return std::string(rawValue.substr(0, kIniValueLimit));
}

std::string IniValueForFile(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    // For example "\"x\"" is written "\"\"x\"\"", and the reader takes off only the outer pair.
    return value.front() + std::string(value) + value.back();
  }
  // The reader trims blanks outside the quotes but keeps those inside.
  if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()))) {
    return '"' + std::string(value) + '"';
  }
  return std::string(value);
}

}  // namespace tarnwick
