/*
 * Keeps registry keys in a map by case-folded full path, each with the name it was first written
 * with and its values, so lookups ignore ASCII case as the system registry does. Every read, write
 * and delete folds the path first. Value names are folded only when compared and are stored as
 * written. After RefuseWrites, writes and deletes return false and change nothing.
 */
#include "tests/support/memory_classes_registry.h"

namespace tarnwick::testing {

// Upper-cases ASCII letters only, so "Software\ab" becomes "SOFTWARE\AB"; bytes of 0x80 and above
// pass unchanged.
HostText MemoryClassesRegistry::Folded(const HostText& text) {
  HostText folded = text;
  bool trail = false;  // the second byte of a two-byte character is never folded
  for (char& c : folded) {
    if (trail) {
      trail = false;
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      trail = true;
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return folded;
}

bool MemoryClassesRegistry::KeyExists(const HostText& key) { return keys_.contains(Folded(key)); }

std::optional<HostText> MemoryClassesRegistry::ReadText(const HostText& key, const HostText& name) {
  const auto found = keys_.find(Folded(key));
  if (found == keys_.end()) return std::nullopt;
  for (const auto& [valueName, value] : found->second.values) {
    // Value names are compared by a linear scan because the values map is keyed by names as
    // written, not folded.
    if (Folded(valueName) == Folded(name)) return value;
  }
  return std::nullopt;
}

bool MemoryClassesRegistry::WriteText(const HostText& key, const HostText& name,
                                      const HostText& value) {
  if (refuseWrites_ || key.empty()) return false;
  // The keys above it come into being too.
  for (std::size_t end = key.find('\\');; end = key.find('\\', end + 1)) {
    // For "A\B\C" the paths are "A", "A\B" and "A\B\C"; try_emplace leaves the stored name of a
    // key that already exists as it was.
    const HostText path = key.substr(0, end);
    keys_.try_emplace(Folded(path), Key{path, {}});
    if (end == HostText::npos) break;
  }
  Key& entry = keys_[Folded(key)];
  for (auto& [valueName, existing] : entry.values) {
    if (Folded(valueName) == Folded(name)) {
      // An existing value keeps the name it was first written with, whatever the case of the new
      // name.
      existing = value;
      return true;
    }
  }
  entry.values[name] = value;
  return true;
}

bool MemoryClassesRegistry::DeleteKeyTree(const HostText& key) {
  if (refuseWrites_ || key.empty()) return false;
  const HostText folded = Folded(key);
  std::erase_if(keys_, [&](const auto& entry) {
    // Matching on "folded\" rather than the bare prefix keeps a sibling such as "A\BC" when "A\B"
    // is deleted. Deleting a key that never existed still returns true.
    return entry.first == folded || entry.first.starts_with(folded + "\\");
  });
  return true;
}

bool MemoryClassesRegistry::DeleteKeyIfEmpty(const HostText& key) {
  if (refuseWrites_ || key.empty()) return false;
  const HostText folded = Folded(key);
  const auto found = keys_.find(folded);
  if (found == keys_.end() || !found->second.values.empty()) return false;
  for (const auto& [path, entry] : keys_) {
    // A key with any subkey counts as not empty, even when it has no values of its own.
    if (path.starts_with(folded + "\\")) return false;
  }
  keys_.erase(found);
  return true;
}

std::set<HostText> MemoryClassesRegistry::Keys() const {
  std::set<HostText> names;
  for (const auto& [folded, entry] : keys_) names.insert(entry.name);
  return names;
}

}  // namespace tarnwick::testing
