/*
 * Builds the platform's own host with the given folders: the Win32 host takes the host texts
 * unchanged, while the POSIX host gets them converted to native paths.
 */
#include "tests/support/test_host.h"

#ifdef _WIN32
#include "host/win32/win32_host.h"
#else
#include "host/posix/posix_host.h"
#endif

namespace tarnwick::testing {

std::unique_ptr<HostServices> MakeTestHost(const HostText& documents, const HostText& desktop) {
#ifdef _WIN32
  return std::make_unique<Win32Host>(Win32HostFolders{documents, desktop});
#else
  return std::make_unique<PosixHost>(
      PosixHostFolders{NativePathOf(documents), NativePathOf(desktop)});
#endif
}

}  // namespace tarnwick::testing
