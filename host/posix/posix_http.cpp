// A plain HTTP/1.0 GET over a socket, bounded in time and size: every wait
// ends at the step's time-out or at the exchange's deadline, whichever
// comes first.
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "host/http_url.h"
#include "host/posix/posix_handles.h"
#include "host/posix/posix_host.h"

namespace tarnwick {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for the events at most one step's time-out and never past the
// deadline; false when they did not come.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  pollfd entry{fd, events, 0};
  int rc;
  do {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    rc = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, kHttpTimeoutMs)));
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

bool ConnectWithTimeout(int fd, const sockaddr* address, socklen_t length,
                        Clock::time_point deadline) {
  if (::connect(fd, address, length) == 0) return true;
  if (errno != EINPROGRESS) return false;
  if (!WaitFor(fd, POLLOUT, deadline)) return false;
  int error = 0;
  socklen_t size = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// The body of a complete response, or nothing when it is cut or malformed.
std::optional<Bytes> BodyOf(const Bytes& response) {
  if (response.rfind("HTTP/", 0) != 0) return std::nullopt;
  const std::size_t end = response.find("\r\n\r\n");
  if (end == Bytes::npos) return std::nullopt;
  Bytes body = response.substr(end + 4);
  // A Content-Length longer than what arrived means the body was cut.
  const std::string headers = response.substr(0, end);
  for (std::size_t line = headers.find("\r\n"); line != std::string::npos;
       line = headers.find("\r\n", line + 2)) {
    constexpr const char* name = "content-length:";
    std::size_t i = line + 2;
    std::size_t k = 0;
    while (name[k] && i + k < headers.size() &&
           std::tolower(static_cast<unsigned char>(headers[i + k])) == name[k]) {
      ++k;
    }
    if (name[k]) continue;
    const unsigned long long declared = std::strtoull(headers.c_str() + i + k, nullptr, 10);
    if (declared > body.size()) return std::nullopt;
  }
  return body;
}

}  // namespace

Bytes PosixHost::HttpGet(const HostText& url) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kHttpDeadlineMs);
  const std::optional<HttpUrl> parts = ParseHttpUrl(url);
  if (!parts) return {};
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(parts->host.c_str(), std::to_string(parts->port).c_str(), &hints, &found) !=
      0) {
    return {};
  }
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);
  for (const addrinfo* a = found; a; a = a->ai_next) {
    UniqueFd socket(
        ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (!socket.valid() || !ConnectWithTimeout(socket.get(), a->ai_addr, a->ai_addrlen, deadline)) {
      continue;
    }

    std::string host = parts->host;
    if (parts->port != 80) {
      host += ':';
      host += std::to_string(parts->port);
    }
    const std::string request = "GET " + parts->path + " HTTP/1.0\r\nHost: " + host +
                                "\r\nUser-Agent: Tarnwick\r\nAccept: */*\r\n"
                                "Cache-Control: no-cache\r\nPragma: no-cache\r\n\r\n";
    for (std::size_t sent = 0; sent < request.size();) {
      if (!WaitFor(socket.get(), POLLOUT, deadline)) return {};
      const ssize_t n =
          ::send(socket.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return {};
      sent += static_cast<std::size_t>(n);
    }
    // Headers and body alike: a server that trickles bytes is dropped at
    // the deadline.
    Bytes response;
    char buffer[16384];
    for (;;) {
      if (!WaitFor(socket.get(), POLLIN, deadline)) return {};
      const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) return {};
      if (n == 0) break;
      response.append(buffer, static_cast<std::size_t>(n));
      if (response.size() > kHttpBodyLimit + 65536) return {};
    }
    std::optional<Bytes> body = BodyOf(response);
    if (!body || body->size() > kHttpBodyLimit) return {};
    return *body;
  }
  return {};
}

}  // namespace tarnwick
