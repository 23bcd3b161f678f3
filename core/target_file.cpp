#include "core/target_file.h"

namespace tarnwick {

std::unique_ptr<WritableFile> CreateTargetFile(HostServices& host, const HostText& destination,
                                               bool addOnly) {
  if (addOnly) return host.CreateNewForWriting(destination);
  std::unique_ptr<WritableFile> file = host.CreateForWriting(destination);
  if (!file && host.FileExists(destination) && !host.IsDirectory(destination)) {
    // A read-only file in the way is replaced like any other.
    host.SetNormalAttributes(destination);
    file = host.CreateForWriting(destination);
  }
  return file;
}

}  // namespace tarnwick
