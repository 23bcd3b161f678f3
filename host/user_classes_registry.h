// The current user's classes in the registry (under HKEY_CURRENT_USER,
// Software\Classes), where the shell finds the entries of its right-click menus.
// They belong to the user: writing them needs no administrator, and they
// reach no one else. Keys are paths below that root ("Directory\shell\x"),
// values are texts (code page 936; REG_SZ in the registry).
#pragma once

#include <optional>

#include "host/host_services.h"

namespace tarnwick {

class UserClassesRegistry {
 public:
  virtual ~UserClassesRegistry() = default;

  // False where the system keeps no such registry; every other operation
  // then fails or finds nothing.
  virtual bool Available() = 0;
  virtual bool KeyExists(const HostText& key) = 0;
  // A text value; an empty name is the key's default value. Nothing when
  // the key or value is missing or the value is no text.
  virtual std::optional<HostText> ReadText(const HostText& key, const HostText& name) = 0;
  // Sets the value, creating the key and any missing keys above it.
  virtual bool WriteText(const HostText& key, const HostText& name, const HostText& value) = 0;
  // Deletes the key with everything below it; true when it is gone, also
  // when it was not there. The keys above it stay.
  virtual bool DeleteKeyTree(const HostText& key) = 0;
  // Deletes the key when it holds no value and no key; true when it was
  // deleted.
  virtual bool DeleteKeyIfEmpty(const HostText& key) = 0;
};

}  // namespace tarnwick
