// The real host with a volume that answers otherwise than the test
// machine's: less free space, or names that ignore letter case.
#pragma once

#include <cstdint>
#include <optional>

#include "tests/support/forwarding_host.h"

namespace tarnwick::testing {

// A volume that has only so much free space left.
class SmallVolumeHost : public ForwardingHost {
 public:
  SmallVolumeHost(HostServices& inner, std::uint64_t free) : ForwardingHost(inner), free_(free) {}
  std::optional<std::uint64_t> FreeSpaceAt(const HostText& path) override {
    return inner_.FreeSpaceAt(path) ? std::optional<std::uint64_t>(free_) : std::nullopt;
  }

 private:
  std::uint64_t free_;
};

// A file system that ignores letter case, as Windows' always does; on
// Windows the real host says so itself.
class IgnoringCaseHost : public ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
#ifndef _WIN32
  bool NamesIgnoreCase(const HostText&) override { return true; }
#endif
};

}  // namespace tarnwick::testing
