// The platform's real host services with Documents and the desktop moved
// into folders of the test's own.
#pragma once

#include <memory>

#include "host/host_services.h"

namespace tarnwick::testing {

std::unique_ptr<HostServices> MakeTestHost(const HostText& documents, const HostText& desktop);

}  // namespace tarnwick::testing
