/*
 * Runs the test HTTP server. The constructor opens a loopback listener on a port the system picks
 * and starts one thread in Serve. That thread handles one connection at a time: it records the
 * request line under a mutex, then answers according to the mode. The destructor sets stop_, joins
 * the thread and only then closes the listener, which Serve uses until it returns. The request
 * lines, guarded by the mutex, are the only state the test's thread and Serve share.
 */
#include "tests/support/http_test_server.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using SocketHandle = SOCKET;
#define CLOSE_SOCKET closesocket
constexpr int kSendFlags = 0;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
using SocketHandle = int;
#define CLOSE_SOCKET ::close
// A client that gave up must not end the test program with SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
#endif

namespace tarnwick::testing {
namespace {

void StartSockets() {
#ifdef _WIN32
  // The static initializer runs WSAStartup once per process, however many servers are made.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
#endif
}

SocketHandle Listen(unsigned short& port) {
  StartSockets();
  SocketHandle s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for any free port; getsockname below reads back the one it chose.
  address.sin_port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(s, 8) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  socklen_t length = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return s;
}

bool Readable(SocketHandle s, int timeoutMs) {
#ifdef _WIN32
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // Milliseconds are split into seconds and microseconds: 2000 gives {2, 0} and 50 gives {0,
  // 50000}.
  timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return ::select(0, &set, nullptr, nullptr, &timeout) > 0;
#else
  pollfd entry{s, POLLIN, 0};
  return ::poll(&entry, 1, timeoutMs) > 0;
#endif
}

}  // namespace

HttpTestServer::HttpTestServer(Mode mode, std::string response, std::size_t dripFrom,
                               int dripIntervalMs)
    : mode_(mode),
      response_(std::move(response)),
      dripFrom_(std::min(dripFrom, response_.size())),
      dripIntervalMs_(dripIntervalMs) {
  listener_ = static_cast<long long>(Listen(port_));
  // The thread starts last, once the listener, the port and every member Serve reads are in place.
  thread_ = std::thread([this] { Serve(); });
}

HttpTestServer::~HttpTestServer() {
  // Serve checks stop_ at least every 50 ms while idle and between dripped bytes. The join can
  // therefore wait about that long, or up to 2 s for a request still being read.
  stop_ = true;
  thread_.join();
  CLOSE_SOCKET(static_cast<SocketHandle>(listener_));
}

std::string HttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string HttpTestServer::LastRequestLine() const {
  // Up to 100 polls of 10 ms each give a first request one second to arrive.
  for (int i = 0; i < 100 && RequestLines().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::vector<std::string> lines = RequestLines();
  return lines.empty() ? std::string() : lines.back();
}

std::vector<std::string> HttpTestServer::RequestLines() const {
  const std::lock_guard<std::mutex> lock(requestLinesMutex_);
  return requestLines_;
}

std::string HttpTestServer::Response(int status, const std::string& body) {
  // The response is HTTP/1.0 with a Content-Length, so the client knows where the body ends; the
  // reason phrase is always "X".
  return "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Type: application/octet-stream\r\n" +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

unsigned short HttpTestServer::RefusedPort() {
  // The port is bound and then released, so nothing listens on it right afterwards, though another
  // program could take it later.
  unsigned short port = 0;
  SocketHandle s = Listen(port);
  CLOSE_SOCKET(s);
  return port;
}

void HttpTestServer::Send(long long client, std::size_t from, std::size_t to) {
  const auto s = static_cast<SocketHandle>(client);
  // send may take fewer bytes than asked, so it repeats from where the last call stopped. An error
  // or a closed peer ends the loop quietly.
  for (std::size_t sent = from; sent < to;) {
    const auto n = ::send(s, response_.data() + sent, static_cast<int>(to - sent), kSendFlags);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

void HttpTestServer::Serve() {
  const auto listener = static_cast<SocketHandle>(listener_);
  std::vector<SocketHandle> held;  // connections that are never answered
  while (!stop_) {
    if (!Readable(listener, 50)) continue;
    SocketHandle client = ::accept(listener, nullptr, nullptr);
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers, until the peer closes, or until 2 s pass
    // with no data; a body is never read.
    while (request.find("\r\n\r\n") == std::string::npos && Readable(client, 2000)) {
      const auto n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    {
      const std::lock_guard<std::mutex> lock(requestLinesMutex_);
      // The text up to the first CRLF is the request line, so a client that sent nothing is
      // recorded as an empty line.
      requestLines_.push_back(request.substr(0, request.find("\r\n")));
    }
    if (mode_ == Mode::NeverAnswer) {
      // A held socket stays open, so its client keeps waiting for an answer until the server stops
      // and closes every held socket at the end of Serve.
      held.push_back(client);
      continue;
    }
    if (mode_ == Mode::Drip) {
      Send(static_cast<long long>(client), 0, dripFrom_);
      // Each remaining byte goes in its own send after one interval, so a 10-byte tail at 100 ms
      // takes about a second. Stopping the server ends the drip early.
      for (std::size_t next = dripFrom_; next < response_.size() && !stop_; ++next) {
        std::this_thread::sleep_for(std::chrono::milliseconds(dripIntervalMs_));
        Send(static_cast<long long>(client), next, next + 1);
      }
    } else {
      Send(static_cast<long long>(client), 0, response_.size());
    }
    CLOSE_SOCKET(client);
  }
  for (SocketHandle s : held) CLOSE_SOCKET(s);
}

}  // namespace tarnwick::testing
