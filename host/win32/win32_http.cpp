// HTTP through WinINet: a real HTTP/1.0 request line, no cache, a direct
// connection, and time-outs on the connection and request handles (Wine
// ignores them on the session handle).
//
// WinINet's time-outs bound each wait, not the exchange: a server that
// drips its headers keeps HttpSendRequest busy for as long as it likes. So
// the exchange runs on a worker thread of its own, and the caller waits for
// it until the deadline at most; a worker still busy then is left to end by
// itself (it owns everything it uses) and its result is dropped. The worker
// reads the body in small pieces and stops at the deadline too. Time is the
// system's tick count and the wait an event's: a wait on the C++ library's
// steady clock was seen to spin without end under Wine.
#include <windows.h>
#include <wininet.h>

#include <memory>
#include <system_error>
#include <thread>

#include "host/code_page.h"
#include "host/http_url.h"
#include "host/win32/win32_handles.h"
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

namespace {

// The whole exchange, on the calling thread; nothing on failure or when
// the deadline (a GetTickCount64 value) passes.
Bytes Exchange(const HttpUrl& parts, ULONGLONG deadline) {
  InternetHandle session(
      InternetOpenW(L"Tarnwick", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session) return {};
  SetTimeouts(session.get());
  InternetHandle connection(InternetConnectW(session.get(), WideFromCp936(parts.host).c_str(),
                                             parts.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0,
                                             0));
  if (!connection) return {};
  SetTimeouts(connection.get());
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                      INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;
  InternetHandle request(HttpOpenRequestW(connection.get(), L"GET",
                                          WideFromCp936(parts.path).c_str(), L"HTTP/1.0", nullptr,
                                          nullptr, flags, 0));
  if (!request) return {};
  SetTimeouts(request.get());
  if (!HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0)) return {};

  Bytes body;
  char buffer[4096];
  for (;;) {
    if (GetTickCount64() >= deadline) return {};
    // Only what has arrived: a full buffer would wait for as many bytes
    // as it holds, however slowly they come.
    DWORD available = 0;
    if (!InternetQueryDataAvailable(request.get(), &available, 0, 0)) return {};
    if (available == 0) break;
    if (GetTickCount64() >= deadline) return {};
    DWORD read = 0;
    const DWORD wanted = available < sizeof buffer ? available : DWORD{sizeof buffer};
    if (!InternetReadFile(request.get(), buffer, wanted, &read)) return {};
    if (read == 0) break;
    body.append(buffer, read);
    if (body.size() > kHttpBodyLimit) return {};
  }
  if (GetTickCount64() >= deadline) return {};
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

}  // namespace

Bytes Win32Host::HttpGet(const HostText& url) {
  const ULONGLONG deadline = GetTickCount64() + kHttpDeadlineMs;
  const std::optional<HttpUrl> parts = ParseHttpUrl(url);
  if (!parts) return {};
  // Shared with the worker, which may outlive this call.
  struct Outcome {
    UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    Bytes body;
  };
  const auto outcome = std::make_shared<Outcome>();
  if (!outcome->done.valid()) return {};
  try {
    std::thread([outcome, parts = *parts, deadline] {
      outcome->body = Exchange(parts, deadline);
      SetEvent(outcome->done.get());
    }).detach();
  } catch (const std::system_error&) {
    return {};
  }
  const ULONGLONG now = GetTickCount64();
  const DWORD wait = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
  if (WaitForSingleObject(outcome->done.get(), wait) != WAIT_OBJECT_0) return {};
  return outcome->body;
}

}  // namespace tarnwick
