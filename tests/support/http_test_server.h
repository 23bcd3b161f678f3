// A one-thread HTTP server on 127.0.0.1 for fetch tests: it answers every
// request with a fixed response, or accepts and never answers.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace tarnwick::testing {

class HttpTestServer {
 public:
  enum class Mode { Answer, NeverAnswer };
  // `response` is sent as it is (status line, headers and body).
  HttpTestServer(Mode mode, std::string response);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::string Url(const std::string& path) const;
  // The request line of the last request received ("GET /x HTTP/1.0").
  std::string LastRequestLine() const;

  static std::string Response(int status, const std::string& body);
  // A port on which nothing listens.
  static unsigned short RefusedPort();

 private:
  void Serve();

  Mode mode_;
  std::string response_;
  long long listener_ = -1;
  unsigned short port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::string lastRequestLine_;
  mutable std::atomic<bool> requestSeen_{false};
  std::thread thread_;
};

}  // namespace tarnwick::testing
