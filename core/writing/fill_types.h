// What a fill of a project folder from a template is asked to do and what it
// tells back: its options, how it ended, what it counted, and the listing of
// the entries a template would create. Shared by the plan, both kinds of
// template source and the writer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/fields/template_fields.h"
#include "core/text/text.h"

namespace tarnwick {

struct TemplateFillOptions {
  // Keep everything that exists in the target, byte for byte, whatever its
  // attributes: only entries that are missing are written, nothing is
  // replaced, renamed or deleted there, not even when the fill stops
  // halfway. Off: a file of the template replaces one of the same name.
  bool addOnly = false;
  // Never replace a file, also when not adding only: a file that appears
  // at the place of one of the template's while the fill runs stays as it
  // is, and the template's is left out and counted as kept. Adding only
  // implies it.
  bool neverReplace = false;
  // The values that fields in entry names stand for ("{项目名称}" and the
  // like, see template_fields.h), and in the content of text files and
  // office documents (file_fields.h); none: names and contents stay as the
  // template has them.
  std::optional<TemplateFieldValues> fields;
  // A check every component of every entry's path must pass besides the
  // template's own rules (NameComponentProblem); none: only those rules.
  // An entry that fails is refused.
  NameProblemCheck nameProblem = nullptr;
};

enum class TemplateFillStatus {
  // Every entry of the template is in the target: written now or kept.
  Complete,
  // The entries that could be written are; `refused` entries were skipped
  // (unsafe or unsupported names, links, encrypted entries; on a file
  // system that ignores case, a name that equals an earlier entry's but
  // for case; in add-only mode entries whose place holds a file where the
  // template has a folder). A folder of a folder template is skipped with
  // everything in it and counts as one.
  PartlyFilled,
  // The template path is empty or names nothing; nothing was created.
  TemplateMissing,
  // The template is a pipe, a device or the like: refused before it is
  // opened, so that the fill cannot hang; nothing was created.
  TemplateNotAFile,
  // The template is not a ZIP archive, or it is damaged: its directory
  // cannot be read, or an entry's data does not match its headers
  // (`failedName`). Entries before the damaged one stay.
  NotAnArchive,
  // The target folder, or a folder above it, cannot be created (`reason`).
  TargetNotCreated,
  // The files of the template (`neededBytes`, their declared sizes) do
  // not fit in the free space of the target's volume (`freeBytes`); found
  // before anything is written.
  DoesNotFit,
  // A file or folder inside the target could not be written (`failedName`,
  // `reason`: the system's description, such as a full disk). Entries
  // before it stay.
  WriteFailed,
  // A folder template, or a folder or file in it, cannot be read
  // (`failedName` below the template, empty for the template itself;
  // `reason`). A folder is found so while the template is walked, before
  // anything is written; a file while it is copied, and entries before it
  // stay.
  TemplateUnreadable,
  // The target is a folder template itself or lies inside it: the copy
  // would take in its own output. Nothing was created.
  TargetInsideTemplate,
};

struct TemplateFillResult {
  TemplateFillStatus status = TemplateFillStatus::TemplateMissing;
  // The template is a folder whose tree is copied, not an archive.
  bool fromFolder = false;
  // Files and folders created in the target, including folders that an
  // entry needed above it; without add-only, also files written over ones
  // of the same name.
  int added = 0;
  // Entries of the template that were there already and were left as they
  // were (a folder that exists; in add-only mode any file or folder).
  int kept = 0;
  // Entries skipped, and the name of the first as the archive gives it
  // (characters the program cannot show as "?"); for a folder template
  // its path below the template folder, "\" between the names.
  int refused = 0;
  Text firstRefused;
  // Files whose fields could not be filled (a damaged document, a value the
  // file's encoding cannot hold, an invalid sheet name): written as the
  // template has them. The first one's name, as for `firstRefused`, and why.
  int notFilled = 0;
  Text firstNotFilled;
  Text notFilledReason;
  // Where a NotAnArchive, WriteFailed or TemplateUnreadable fill stopped:
  // the entry's name.
  Text failedName;
  // The system's description of a TargetNotCreated, WriteFailed or
  // TemplateUnreadable failure.
  Text reason;
  // For DoesNotFit: bytes the files need and bytes free.
  std::uint64_t neededBytes = 0;
  std::uint64_t freeBytes = 0;

  bool ok() const { return status == TemplateFillStatus::Complete; }
};

// One entry a template would create.
struct TemplateListEntry {
  Text path;  // relative to the target, after fields; "\" between components
  bool isFolder = false;
  // Why the entry would be refused; empty when it would be created.
  Text problem;
  // The problem comes from a field's value (the entry is fine without it):
  // a run should be refused before anything is written.
  bool causedByField = false;
};

struct TemplateListing {
  // Complete when the template could be read; else TemplateMissing,
  // TemplateNotAFile, NotAnArchive or TemplateUnreadable, and no entries.
  TemplateFillStatus status = TemplateFillStatus::TemplateMissing;
  // For TemplateUnreadable: the folder that could not be listed, below the
  // template (empty for the template itself), and the system's reason.
  Text failedName;
  Text reason;
  // In the template's order, names as the fill would create them.
  std::vector<TemplateListEntry> entries;
  // The longest `path` of an entry without a problem, in UTF-16 units:
  // the project folder's path, one backslash and this many units is the
  // longest path the fill makes.
  std::size_t longestPathUnits = 0;
};

// The problem of an entry whose name an earlier entry has (after fields,
// or but for letter case where the target ignores it): it is left out.
inline constexpr char kNameTakenProblem[] = "与前面的一项同名，不会创建";

}  // namespace tarnwick
