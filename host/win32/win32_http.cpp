// HTTP through WinINet: a real HTTP/1.0 request line, no cache, a direct
// connection, and time-outs on the connection and request handles (Wine
// ignores them on the session handle).
#include <windows.h>
#include <wininet.h>

#include "host/code_page.h"
#include "host/http_url.h"
#include "host/win32/win32_host.h"

namespace tarnwick {
namespace {

class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

void SetTimeouts(HINTERNET handle) {
  DWORD timeout = kHttpTimeoutMs;
  for (const DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                             INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    InternetSetOptionW(handle, option, &timeout, sizeof timeout);
  }
}

}  // namespace

Bytes Win32Host::HttpGet(const HostText& url) {
  const std::optional<HttpUrl> parts = ParseHttpUrl(url);
  if (!parts) return {};
  InternetHandle session(
      InternetOpenW(L"Tarnwick", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session) return {};
  SetTimeouts(session.get());
  InternetHandle connection(InternetConnectW(session.get(), WideFromCp936(parts->host).c_str(),
                                             parts->port, nullptr, nullptr, INTERNET_SERVICE_HTTP,
                                             0, 0));
  if (!connection) return {};
  SetTimeouts(connection.get());
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                      INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;
  InternetHandle request(HttpOpenRequestW(connection.get(), L"GET",
                                          WideFromCp936(parts->path).c_str(), L"HTTP/1.0", nullptr,
                                          nullptr, flags, 0));
  if (!request) return {};
  SetTimeouts(request.get());
  if (!HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0)) return {};

  Bytes body;
  char buffer[16384];
  const ULONGLONG deadline = GetTickCount64() + 3 * kHttpTimeoutMs;
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.get(), buffer, sizeof buffer, &read)) return {};
    if (read == 0) break;
    body.append(buffer, read);
    if (body.size() > kHttpBodyLimit || GetTickCount64() > deadline) return {};
  }
  // A body shorter than its declared length was cut off.
  DWORD declared = 0;
  DWORD size = sizeof declared;
  DWORD index = 0;
  if (HttpQueryInfoW(request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &declared,
                     &size, &index) &&
      declared > body.size()) {
    return {};
  }
  return body;
}

}  // namespace tarnwick
