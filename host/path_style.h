// How an absolute path of the host looks: Windows paths begin with a drive
// letter and a backslash or with "\\server"; the POSIX host writes its
// paths with "\" for "/", so they begin with a single backslash.
#pragma once

namespace tarnwick {

enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle kHostPathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kHostPathStyle = PathStyle::Posix;
#endif

}  // namespace tarnwick
