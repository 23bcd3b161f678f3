// Extracts fuzzer bytes as a ZIP archive with the real POSIX host, in a
// private folder that is removed at exit. Besides what the sanitizers catch,
// it aborts when the extraction reports something other than 0 or 1, writes
// anything beside the target folder, or leaves a symbolic link.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_sandbox.h"
#include "host/posix/posix_host.h"
#include "tests/support/unzip_to.h"

namespace {

namespace fs = std::filesystem;
using tarnwick::fuzz::Require;

const std::filesystem::path& Sandbox() { return tarnwick::fuzz::Sandbox("tarnwick-unzip-fuzz"); }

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
