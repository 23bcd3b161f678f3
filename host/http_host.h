// Fetches over HTTP.
#pragma once

#include "host/file_host.h"

namespace tarnwick {

class HttpHost {
 public:
  virtual ~HttpHost() = default;

  // The body of a plain HTTP GET whatever the status; empty on failure.
  virtual Bytes HttpGet(const HostText& url) = 0;
};

}  // namespace tarnwick
