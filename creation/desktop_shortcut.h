// The project folder's shortcut on the desktop. A shortcut of the folder's
// name may be there already, made for another project of the same name in
// another output folder, or the user may have a file of that name: neither
// is replaced. The new shortcut takes the next free name the way Windows
// names a second item, "名称 (2)", then "名称 (3)" and on; a shortcut
// that points to this very folder already is left as it is.
#pragma once

#include "core/text/text.h"
#include "host/file_host.h"
#include "host/shell_host.h"

namespace tarnwick {

// The most names tried: "名称" and "名称 (2)" to "名称 (99)".
inline constexpr int kMaxShortcutNumber = 99;

struct ShortcutPlacement {
  enum class Status { Created, AlreadyThere, Failed };
  Status status = Status::Failed;
  HostText linkPath;  // the shortcut made or found; when failed, the one tried last
  Text reason;        // why it failed
};

// The name that the shortcut number `number` (1 for the first) gets.
Text NumberedShortcutName(const Text& name, int number);

// Puts a shortcut to `target` named `name` into `folder` (which ends with
// a backslash), as said above.
ShortcutPlacement PlaceShortcut(FileHost& files, ShellHost& shell, const HostText& folder,
                                const Text& name, const HostText& target);

}  // namespace tarnwick
