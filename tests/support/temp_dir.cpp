#include "tests/support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/code_page.h"

namespace tarnwick::testing {

std::filesystem::path FsPath(const HostText& path) {
#ifdef _WIN32
  return std::filesystem::path(WideFromCp936(path));
#else
  std::string native = Utf8FromCp936(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return std::filesystem::path(native);
#endif
}

namespace {

HostText HostPathOf(const std::filesystem::path& path) {
#ifdef _WIN32
  return Cp936FromWide(path.wstring());
#else
  return Cp936FromUtf8(path.string());
#endif
}

}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() /
        ("tarnwick-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = HostPathOf(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

namespace {

// Whether removing `path` must not look inside it: a link, or on Windows
// any reparse point (a junction reads as a folder, and going through it
// would delete what it leads to).
bool IsLinkLike(const std::filesystem::path& path, const std::filesystem::file_status& status) {
  if (std::filesystem::is_symlink(status)) return true;
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
  static_cast<void>(path);
  return false;
#endif
}

// One pass over the tree at `path`, deepest first; what cannot be removed
// now is left for the next pass.
void RemoveTreeOnce(const std::filesystem::path& path) {
  std::error_code statusError;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, statusError);
  if (statusError) return;
  std::error_code ignored;
  if (!IsLinkLike(path, status)) {
    // Read-only files (some tests make them) cannot be deleted on Windows,
    // nor the entries of a folder without write permission elsewhere.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    if (std::filesystem::is_directory(status)) {
      std::vector<std::filesystem::path> children;
      std::error_code listError;
      for (std::filesystem::directory_iterator it(path, listError), end; !listError && it != end;
           it.increment(listError)) {
        children.push_back(it->path());
      }
      for (const std::filesystem::path& child : children) RemoveTreeOnce(child);
    }
  }
  std::filesystem::remove(path, ignored);
}

}  // namespace

// A process a test started may still hold a file or have its current
// directory here for a moment after the test: the tree is removed in
// passes, a little apart, and left behind after a few seconds rather than
// waited for. (The library's remove_all was seen to loop without end under
// Wine on a folder that could not be removed at once.)
TempDir::~TempDir() {
  const std::filesystem::path root = fsPath();
  for (int pass = 0; pass < 50; ++pass) {
    RemoveTreeOnce(root);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(root, error))) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void WriteTestFile(const HostText& path, const Bytes& bytes) {
  std::ofstream file(FsPath(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write a test file");
}

Bytes ReadTestFile(const HostText& path) {
  std::ifstream file(FsPath(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool IsWritable(const std::filesystem::path& path) {
  return (std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write) !=
         std::filesystem::perms::none;
}

}  // namespace tarnwick::testing
