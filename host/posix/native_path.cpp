/*
 * Converts host paths to UTF-8 before turning "\" into "/", so a code page 936 trail byte equal to
 * "\" is never split.
 */
#include "host/posix/native_path.h"

#include "host/code_page.h"

namespace tarnwick {

NativePath NativePathOf(const HostText& path) {
  std::string native = Utf8FromCp936(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return NativePath(std::move(native));
}

HostText HostTextOf(const NativePath& path, bool* lossless) {
  return Cp936FromUtf8(path.utf8, lossless);
}

}  // namespace tarnwick
