// A one-thread HTTP server on 127.0.0.1 for fetch tests: it answers every
// request with a fixed response, accepts and never answers, or drips a
// response one byte at a time.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick::testing {

class HttpTestServer {
 public:
  enum class Mode { Answer, NeverAnswer, Drip };
  // `response` is sent as it is (status line, headers and body). In Drip
  // mode its first `dripFrom` bytes go at once and the rest one byte per
  // `dripInterval` milliseconds, until all is sent or the server stops.
  HttpTestServer(Mode mode, std::string response, std::size_t dripFrom = 0,
                 int dripIntervalMs = 100);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::string Url(const std::string& path) const;
  // The request line of the last request received ("GET /x HTTP/1.0"),
  // after waiting up to a second for a first one; empty when none came.
  std::string LastRequestLine() const;
  // The request lines received so far, in order; does not wait.
  std::vector<std::string> RequestLines() const;

  static std::string Response(int status, const std::string& body);
  // A port on which nothing listens.
  static unsigned short RefusedPort();

 private:
  void Serve();

  void Send(long long client, std::size_t from, std::size_t to);

  Mode mode_;
  std::string response_;
  std::size_t dripFrom_;
  int dripIntervalMs_;
  long long listener_ = -1;
  unsigned short port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex requestLinesMutex_;
  std::vector<std::string> requestLines_;
  std::thread thread_;
};

}  // namespace tarnwick::testing
