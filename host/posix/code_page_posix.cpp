#include <iconv.h>

#include <cerrno>

#include "host/code_page.h"

namespace tarnwick {
namespace {

// iconv_open's documented failure value.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

// One converter for each direction and thread, opened at its first use:
// opening one looks up the conversion modules, which costs more than
// converting a path. Closed when the thread ends.
class Converters {
 public:
  Converters() = default;
  ~Converters() {
    for (const iconv_t cd : {toUtf8_, fromUtf8_}) {
      if (cd != kNoConverter) iconv_close(cd);
    }
  }
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;

  // In its initial shift state; kNoConverter when it cannot be opened.
  iconv_t For(const char* to, const char* from) {
    const bool toUtf8 = std::string_view(to) == "UTF-8";
    iconv_t& cd = toUtf8 ? toUtf8_ : fromUtf8_;
    if (cd == kNoConverter) {
      cd = iconv_open(to, from);
    } else {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return cd;
  }

 private:
  iconv_t toUtf8_ = kNoConverter;    // from code page 936
  iconv_t fromUtf8_ = kNoConverter;  // to code page 936
};

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0x80) != 0) return false;
  }
  return true;
}

// Converts with iconv; an invalid or unconvertible input sequence is
// replaced by `replacement` and skipped by `skip` bytes. ASCII is the same
// in both code page 936 and UTF-8.
std::string Convert(const char* to, const char* from, std::string_view text,
                    std::string_view replacement, bool* lossless) {
  if (lossless) *lossless = true;
  if (IsAscii(text)) return std::string(text);
  std::string result;
  thread_local Converters converters;
  const iconv_t cd = converters.For(to, from);
  if (cd == kNoConverter) {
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
