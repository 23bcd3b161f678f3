/*
 * Keeps one scratch folder per process in a static path. The first Sandbox call makes it and
 * arranges its removal at exit, and later calls return that same path whatever prefix they pass.
 */
#include "fuzz/fuzz_sandbox.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace tarnwick::fuzz {
namespace {

std::filesystem::path& SandboxPath() {
  static std::filesystem::path path;
  return path;
}

void RemoveSandbox() {
  std::error_code ignored;
  std::filesystem::remove_all(SandboxPath(), ignored);
}

}  // namespace

void Require(bool condition) {
  if (!condition) std::abort();
}

const std::filesystem::path& Sandbox(const char* prefix) {
  std::filesystem::path& path = SandboxPath();
  if (path.empty()) {
    std::string name =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp rewrites the "XXXXXX" in place, hence the writable copy.
    Require(::mkdtemp(name.data()) != nullptr);
    path = name;
    Require(std::atexit(RemoveSandbox) == 0);
  }
  return path;
}

}  // namespace tarnwick::fuzz
