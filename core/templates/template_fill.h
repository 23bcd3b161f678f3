// Filling a project folder from a folder template: a ZIP archive whose
// entries become folders and files below the project folder, or a folder
// whose tree is copied there. The fill can add to a folder that exists
// already without touching anything in it, and it tells the caller exactly
// what happened, for a message to the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/text/text.h"
#include "core/writing/fill_types.h"
#include "host/file_host.h"

namespace tarnwick {

// Fills `target` (created with every missing folder above it) from the ZIP
// archive or the folder at `templatePath` (code page 936 Windows paths).
// The template is checked before anything is created: a missing template,
// a pipe or device, one that is not a ZIP archive or one whose files would
// not fit on the volume creates nothing. Entries are taken in
// central-directory order; a file is written in pieces of at most 256 KiB and
// gets the entry's times and normal attributes. Entries that could write
// outside the target, links and other special files, encrypted entries and
// compression methods other than stored and deflated are refused and the
// others extracted. Damaged data ends the fill, and the file being written
// is removed (it is always one the fill itself created).
//
// A folder template is walked whole before anything is written (see
// folder_template.h), as an archive's directory is read whole: both are
// planned by one set of rules for names, add-only, case, depth and free
// space (template_plan.h) and written by one writer. A folder's files are
// copied with their times and normal attributes; the links, junctions and
// other reparse points in it are never followed but refused, like special
// files.
TemplateFillResult FillFromTemplate(FileHost& host, const Text& templatePath, const Text& target,
                                    const TemplateFillOptions& options);

// The entries `templatePath` (an archive or a folder) would create with
// these options, read without writing anything: the plan the fill
// writes. A folder nested too deep has the problem kTooDeepProblem
// (template_target.h); an entry that would land on the name of an earlier
// one has the problem kNameTakenProblem, names that differ in letter case
// counting as one where the file system of `target` ignores case (none
// given: they are two). What lies in a folder left out is not listed, as
// the fill leaves it out (see claimed_names.h).
TemplateListing ListTemplate(FileHost& host, const Text& templatePath,
                             const TemplateFillOptions& options, const Text& target = {});

// The same for an archive held in memory, such as the built-in template
// before any copy of it has been written.
TemplateListing ListTemplateArchive(std::string_view archive, const TemplateFillOptions& options);

}  // namespace tarnwick
