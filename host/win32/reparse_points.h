// Which reparse points a walk through a folder treats as links.
#pragma once

#include <windows.h>

namespace tarnwick {

// True for a reparse point that stands for another name (a symbolic link,
// a junction, a mount point, a WSL link) or for a program elsewhere (an app
// execution alias): a link, never followed. False for one that keeps the
// item itself in a special way (the placeholders of OneDrive and other
// cloud files, deduplicated or system-compressed files): opening it opens
// that item and nothing else, so it reads as the file or folder it is. Tag
// 0 is no valid tag, but Wine reports it for a Unix symbolic link; not
// knowing where it leads, it counts as a link.
inline bool ReparseTagIsLink(DWORD tag) {
  return tag == 0 || IsReparseTagNameSurrogate(tag) != 0 || tag == IO_REPARSE_TAG_APPEXECLINK;
}

}  // namespace tarnwick
