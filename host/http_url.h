// The parts of a plain HTTP URL, as the HTTP fetch needs them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

struct HttpUrl {
  std::string host;
  unsigned short port = 80;
  std::string path = "/";  // path and query, always starting with "/"
};

// Parses "http://host[:port][/path]"; nothing for any other form.
std::optional<HttpUrl> ParseHttpUrl(std::string_view url);

// Largest response body a fetch keeps; a longer one counts as a failure.
inline constexpr std::size_t kHttpBodyLimit = 8u << 20;
// Connect, send and receive time-outs of a fetch, in milliseconds: the
// longest wait for any one step.
inline constexpr int kHttpTimeoutMs = 3000;
// The whole exchange (connect, request, headers and body) ends by this
// many milliseconds after it began, however the server paces its bytes.
inline constexpr int kHttpDeadlineMs = 10000;

}  // namespace tarnwick
