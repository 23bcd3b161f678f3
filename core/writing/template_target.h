// The folder a template fills, as every kind of template treats it.
#pragma once

#include "core/writing/fill_types.h"
#include "host/file_host.h"

namespace tarnwick {

// Folders nested deeper than this below the target are left out with
// everything in them: no template needs them, and a file system mounted
// inside itself would otherwise be walked without end.
inline constexpr int kMaxFolderDepth = 63;
inline constexpr char kTooDeepProblem[] = "文件夹层级太深，不会创建";

// The length of the path of the first folder of `relative` (the item
// itself when `isFolder`) that lies deeper than kMaxFolderDepth; npos
// when there is none.
std::size_t TooDeepFolderOf(const Text& relative, bool isFolder);

// Creates the target and every missing folder above it. They are the
// caller's place, not the template's: they are not counted as added. On
// failure the result says TargetNotCreated and why.
bool MakeTarget(FileHost& host, const Text& target, TemplateFillResult& result);

// The target, or the nearest folder above it that exists: where the free
// space of the target's volume can be asked for before it is created.
Text ExistingFolderAtOrAbove(FileHost& host, Text path);

}  // namespace tarnwick
