// Data compiled into the program.
#pragma once

#include <string_view>

namespace tarnwick {}  // namespace tarnwick
