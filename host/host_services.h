// The operating-system operations the logic calls, as four narrow
// interfaces: files and folders (file_host.h), the shell (shell_host.h),
// HTTP (http_host.h) and the system around the program (system_host.h).
// Logic takes the narrowest one it needs; HostServices is all four at
// once, for the window, the creation run and the other callers that use
// several. Every text is a code page 936 byte string; paths are Windows
// paths ("\" separates folders, on every platform).
#pragma once

#include "host/file_host.h"
#include "host/http_host.h"
#include "host/shell_host.h"
#include "host/system_host.h"

namespace tarnwick {

class HostServices : public FileHost, public ShellHost, public HttpHost, public SystemHost {
 public:
  ~HostServices() override = default;
};

}  // namespace tarnwick
