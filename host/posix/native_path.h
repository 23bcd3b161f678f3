// A path in the form Linux takes it: UTF-8, "/" between names. It has a type
// of its own so that it is never handed where the program's code page 936
// texts go (HostText, Text), nor one of those where the system wants UTF-8:
// neither converts to the other, and the roads between them are NativePathOf
// and HostTextOf.
#pragma once

#include <string>
#include <utility>

#include "host/file_host.h"

namespace tarnwick {

struct NativePath {
  NativePath() = default;
  // A path the system gave in its own form (readlink, the environment).
  explicit NativePath(std::string utf8Path) : utf8(std::move(utf8Path)) {}

  const char* c_str() const { return utf8.c_str(); }
  bool empty() const { return utf8.empty(); }

  std::string utf8;
};

// The Linux path that a host path names: UTF-8, every "\" a "/".
NativePath NativePathOf(const HostText& path);

// The host path of a Linux path; its "/" stay, which host paths take as
// separators too. `lossless`, when given, tells whether every character had
// a code page 936 form.
HostText HostTextOf(const NativePath& path, bool* lossless = nullptr);

}  // namespace tarnwick
