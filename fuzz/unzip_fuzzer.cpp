// Extracts fuzzer bytes as a ZIP archive with the real POSIX host, in a
// private folder that is removed at exit. Besides what the sanitizers catch,
// it aborts when the extraction reports something other than 0 or 1, writes
// anything beside the target folder, or leaves a symbolic link.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/unzip.h"
#include "host/posix/posix_host.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
  if (!condition) std::abort();
}

const fs::path& Sandbox();

void RemoveSandbox() {
  std::error_code ignored;
  fs::remove_all(Sandbox(), ignored);
}

const fs::path& Sandbox() {
  static const fs::path sandbox = [] {
    const fs::path pattern = fs::temp_directory_path() / "tarnwick-unzip-fuzz-XXXXXX";
    std::string name = pattern.string();
    Require(::mkdtemp(name.data()) != nullptr);
    return fs::path(name);
  }();
  // Gone when the fuzzer ends (registered after the path, so it runs while
  // the path still exists); a crash leaves it for a look.
  static const bool removedAtExit = std::atexit(RemoveSandbox) == 0;
  Require(removedAtExit);
  return sandbox;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tarnwick::PosixHost host;
  const fs::path archive = Sandbox() / "archive.zip";
  const fs::path target = Sandbox() / "target";
  {
    std::ofstream file(archive, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Require(static_cast<bool>(file));
  }

  // The sandbox's path is ASCII, so it is its own code page 936 form.
  const int result = tarnwick::UnzipTo(host, archive.string(), target.string());
  Require(result == 0 || result == 1);

  for (const fs::directory_entry& entry : fs::directory_iterator(Sandbox())) {
    Require(entry.path() == archive || entry.path() == target);
  }
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(target, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    Require(!it->is_symlink());
  }
  // Extracted files may be read-only to nobody but their owner; removal
  // needs only the folders' permissions, which extraction leaves alone.
  fs::remove_all(target, error);
  Require(!error);
  return 0;
}
