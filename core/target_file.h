// Opening a file a template writes into the project folder.
#pragma once

#include <memory>

#include "host/host_services.h"

namespace tarnwick {

// Adding only, a file that exists is never opened (the result is null).
// Otherwise an existing file is replaced, also when it is read-only.
std::unique_ptr<WritableFile> CreateTargetFile(HostServices& host, const HostText& destination,
                                               bool addOnly);

}  // namespace tarnwick
