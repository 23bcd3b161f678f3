// Linux has no registry, and its file managers read their menus from files
// of their own. Keeping imitation keys in a file would let `shell-verb add`
// report success for an entry no file manager ever shows, so the POSIX
// host says plainly that there is none.
#pragma once

#include "host/user_classes_registry.h"

namespace tarnwick {

class PosixUserClassesRegistry : public UserClassesRegistry {
 public:
  bool Available() override { return false; }
  bool KeyExists(const HostText&) override { return false; }
  std::optional<HostText> ReadText(const HostText&, const HostText&) override {
    return std::nullopt;
  }
  bool WriteText(const HostText&, const HostText&, const HostText&) override { return false; }
  bool DeleteKeyTree(const HostText&) override { return false; }
  bool DeleteKeyIfEmpty(const HostText&) override { return false; }
};

}  // namespace tarnwick
