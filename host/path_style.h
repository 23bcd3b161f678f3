// How this build's host writes its paths (PathStyle, core/text/path.h).
#pragma once

#include "core/text/path.h"

namespace tarnwick {

#ifdef _WIN32
inline constexpr PathStyle kHostPathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kHostPathStyle = PathStyle::Posix;
#endif

}  // namespace tarnwick
