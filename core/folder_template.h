// A folder as the template: its tree of folders and files is copied into
// the project folder, with the safety rules of an archive's extraction.
// Studios keep their templates as folders on a shared drive; fields in the
// names ("{项目名称}-进度表.xlsx") work as in an archive's entry names.
#pragma once

#include "core/template_fill.h"

namespace tarnwick {

// Copies the tree of the existing folder `templateFolder` into `target`;
// FillFromTemplate's contract (template_fill.h) for a folder. The template
// is walked whole before anything is written: a folder in it that cannot
// be read, a target inside the template or files that would not fit in the
// free space create nothing. Symbolic links, junctions, mount points, pipes,
// devices and sockets in the template are never followed or opened: they
// are refused, like names that are unusable (after fields) or have no code
// page 936 form; a refused folder is skipped with everything in it. Files
// keep their modification (and, where the system has one, creation and
// access) times and get normal attributes.
TemplateFillResult CopyFolderTemplate(HostServices& host, const Text& templateFolder,
                                      const Text& target, const TemplateFillOptions& options);

// What CopyFolderTemplate would create, in the order it would; nothing is
// written. A refused folder is listed, what is inside it is not.
TemplateListing ListFolderTemplate(HostServices& host, const Text& templateFolder,
                                   const TemplateFillOptions& options);

// True when `target` is the folder `templateFolder` or lies inside it, by
// their paths ("\" and "/" alike, letter case ignored where the template's
// file system ignores it).
bool TemplateFolderHolds(HostServices& host, const Text& templateFolder, const Text& target);

}  // namespace tarnwick
