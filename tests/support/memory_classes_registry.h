// The user's classes held in memory, for tests of the logic above the
// registry: keys by their full path below the root, letter case ignored
// for ASCII as the registry does, each with its text values.
#pragma once

#include <map>
#include <set>

#include "host/user_classes_registry.h"

namespace tarnwick::testing {

class MemoryClassesRegistry : public UserClassesRegistry {
 public:
  bool Available() override { return true; }
  bool KeyExists(const HostText& key) override;
  std::optional<HostText> ReadText(const HostText& key, const HostText& name) override;
  bool WriteText(const HostText& key, const HostText& name, const HostText& value) override;
  bool DeleteKeyTree(const HostText& key) override;
  bool DeleteKeyIfEmpty(const HostText& key) override;

  // Every key there is (the keys above a written key included), as written.
  std::set<HostText> Keys() const;
  // Writes fail from now on (a policy that forbids them, say).
  void RefuseWrites() { refuseWrites_ = true; }

 private:
  struct Key {
    HostText name;                        // as first written
    std::map<HostText, HostText> values;  // by name as written
  };
  static HostText Folded(const HostText& text);

  std::map<HostText, Key> keys_;  // by folded path
  bool refuseWrites_ = false;
};

}  // namespace tarnwick::testing
