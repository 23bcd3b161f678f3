/*
 * Splits a plain http URL into host, port and path and refuses every other form instead of
 * guessing. The scheme matches in any letter case, every byte must be printable ASCII, and the
 * authority ends at the first "/".
 */
#include "host/http_url.h"

namespace tarnwick {

std::optional<HttpUrl> ParseHttpUrl(std::string_view url) {
  constexpr std::string_view scheme = "http://";
  if (url.size() <= scheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    const char c = url[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
    if (lower != scheme[i]) return std::nullopt;
  }
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      return std::nullopt;
    }
  }
  url.remove_prefix(scheme.size());
  HttpUrl result;
  const std::size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  if (slash != std::string_view::npos) result.path = std::string(url.substr(slash));
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  const std::size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    // At most five digits keep value below 100000, so it cannot overflow before the range check;
    // "host:" with nothing after the colon fails.
    if (port.empty() || port.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    result.port = static_cast<unsigned short>(value);
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return std::nullopt;
  result.host = std::string(authority);
  return result;
}

}  // namespace tarnwick
