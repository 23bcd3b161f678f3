#include <iconv.h>

#include <cerrno>

#include "host/code_page.h"

namespace tarnwick {
namespace {

// Converts with iconv; an invalid or unconvertible input sequence is
// replaced by `replacement` and skipped by `skip` bytes.
std::string Convert(const char* to, const char* from, std::string_view text,
                    std::string_view replacement, bool* lossless) {
  if (lossless) *lossless = true;
  std::string result;
  if (text.empty()) return result;
  iconv_t cd = iconv_open(to, from);
  // iconv_open's documented failure value.
  if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    if (lossless) *lossless = false;
    return result;
  }
  std::string input(text);
  char* in = input.data();
  std::size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    result.append(buffer, sizeof buffer - outLeft);
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL: one bad character (or a cut one at the end).
      if (lossless) *lossless = false;
      result.append(replacement);
      const auto lead = static_cast<unsigned char>(*in);
      std::size_t skip = 1;
      if (std::string_view(from) == "UTF-8") {
        skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      } else if (lead >= 0x81 && inLeft >= 2) {
        skip = 2;
      }
      skip = skip > inLeft ? inLeft : skip;
      in += skip;
      inLeft -= skip;
    }
  }
  iconv_close(cd);
  return result;
}

}  // namespace

std::string Utf8FromCp936(std::string_view text) {
  return Convert("UTF-8", "CP936", text, "\xEF\xBF\xBD", nullptr);
}

std::string Cp936FromUtf8(std::string_view text, bool* lossless) {
  return Convert("CP936", "UTF-8", text, "?", lossless);
}

}  // namespace tarnwick
