// The user's classes in the Windows registry, through the W functions.
#pragma once

#include <string>

#include "host/user_classes_registry.h"

namespace tarnwick {

class Win32UserClassesRegistry : public UserClassesRegistry {
 public:
  // `root`: the key below HKEY_CURRENT_USER that holds the classes; tests
  // give one of their own.
  explicit Win32UserClassesRegistry(std::wstring root = L"Software\\Classes");

  bool Available() override { return true; }
  bool KeyExists(const HostText& key) override;
  std::optional<HostText> ReadText(const HostText& key, const HostText& name) override;
  bool WriteText(const HostText& key, const HostText& name, const HostText& value) override;
  bool DeleteKeyTree(const HostText& key) override;
  bool DeleteKeyIfEmpty(const HostText& key) override;

 private:
  std::wstring PathOf(const HostText& key) const;

  std::wstring root_;
};

}  // namespace tarnwick
