// Taking Windows paths apart. A path is code page 936 text in which "\" and
// "/" both separate names, as Windows reads them. The second byte of a
// two-byte character may be 0x5C, the byte of "\" ("擻" is 93 5C): a byte
// search would cut such a character in two and name a folder nobody asked
// for, so everything here walks characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text.h"

namespace tarnwick {

// How a host writes its paths. Windows starts a full path at a drive
// ("D:\") or a server ("\\server") and joins names with "\". The POSIX host
// starts its paths at "/" and joins them with "/", and reads a "\" as a "/"
// too, so that a Windows path written in the code works there as well.
enum class PathStyle { Windows, Posix };

// Whether a one-byte character separates names. Only for a byte that
// starts a character; use the walks below on whole paths.
constexpr bool IsSeparatorCharacter(char c) { return c == '\\' || c == '/'; }

// Calls `visit(index)` for every separator of the path, in order.
template <typename Visitor>
void ForEachSeparator(TextView path, Visitor&& visit) {
  ForEachCharacter(path, [&](std::size_t index, std::size_t length) {
    if (length == 1 && IsSeparatorCharacter(path[index])) visit(index);
  });
}

// Whether a name holds a separator, which would make it more than one name.
bool HoldsSeparator(TextView name);

// Whether the last character is a separator.
bool EndsWithSeparator(TextView path);

// The position of the last separator; npos when there is none.
std::size_t LastSeparatorOf(TextView path);

// The length of the part of a path that no "..", no parent and no folder
// chain goes past: "D:" (drive-relative), "D:\", "\" (the current drive's
// root), the "\\server\share\" of a UNC path, and of the long forms
// "\\?\D:\" and "\\?\UNC\server\share\"; each with its separator when it
// has one. 0 for a relative path.
std::size_t RootLengthOf(TextView path);

// The names between the separators, in order, empty ones kept: "a\\b\"
// gives "a", "", "b", "". The root is not told apart: take it off first.
std::vector<TextView> ComponentsOf(TextView path);

// The path with empty names and "." dropped, each ".." taking off the name
// before it and never the root (a relative path starts at its own root,
// so a ".." in front of it is dropped too), and no separator at the end
// unless the path is only its root. The root and the separator written
// before each kept name stay as they were, so that a path the user typed
// comes back in the user's spelling. A relative path whose first kept name
// would read as a drive ("a:b") keeps a "." before it, and stays relative.
// Windows resolves a path so before opening it: this is the path it opens.
Text Normalised(TextView path);

// Whether the path names its place whatever the current drive and folder:
// it starts at a drive's root ("D:\") or at a server ("\\server\share"),
// in the long forms too.
bool IsFullPath(TextView path);

// `name` inside `folder`: one separator between them; `name` alone when
// `folder` is empty. The separator added is "\", or, for the POSIX host,
// "/" when the folder is written with "/" alone (it holds "/" and no "\"),
// as the system's own paths are.
Text Joined(TextView folder, TextView name, PathStyle style = PathStyle::Windows);

// `folder`, a separator chosen as by Joined, and `name`, whatever either
// holds: a folder that ends with a separator gets a second one ("D:\" and
// "a" give "D:\\a"), an empty folder gives "\a", from the root of the
// current drive, and an empty name the folder with a separator added.
Text JoinedUnchecked(TextView folder, TextView name, PathStyle style = PathStyle::Windows);

// The folder ending with exactly one separator added when it has none, as
// paths below it are joined to it.
Text WithSeparatorAtEnd(TextView folder);

// The path without the separators at its end, as a folder is shown and
// given on: "D:\项目" for "D:\项目\\", "\\server\share" for
// "\\server\share\". A separator that follows a drive's colon stays ("D:\",
// "\\?\D:\"), and so do the separators a path begins with ("\", "\\").
Text WithoutSeparatorsAtEnd(TextView path);

// The same for a path in UTF-16, as the system hands over a command line.
std::u16string WithoutSeparatorsAtEnd(std::u16string_view path);

// The folder that holds the path's last name: "D:\a" for "D:\a\b" and for
// "D:\a\b\", "D:\" for "D:\a". The root has no parent: a path that is only
// its root gives the root, a single relative name gives "".
Text ParentOf(TextView path);

}  // namespace tarnwick
