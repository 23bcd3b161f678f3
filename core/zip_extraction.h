// The ZIP side of filling a folder from a template, shared by
// FillFromTemplate and UnzipTo.
#pragma once

#include "core/template_fill.h"

namespace tarnwick {

// When the target is created: UnzipTo creates it before it looks at the
// archive (so a file that is no archive still leaves the target behind);
// FillFromTemplate first makes sure that the archive can be read.
enum class TargetCreation { BeforeReadingArchive, AfterOpeningArchive };

// Extracts the archive at `archivePath` into `target`; both are non-empty
// and something exists at `archivePath`.
TemplateFillResult ExtractZipTemplate(HostServices& host, const Text& archivePath,
                                      const Text& target, const TemplateFillOptions& options,
                                      TargetCreation creation);

// The entries of the archive at `archivePath` as FillFromTemplate would
// create them; nothing is written.
TemplateListing ListZipTemplate(HostServices& host, const Text& archivePath,
                                const TemplateFillOptions& options);

// The same for an archive already open (`archiveName` only names it).
TemplateListing ListZipArchive(ReadableFile& file, const Text& archiveName,
                               const TemplateFillOptions& options);

}  // namespace tarnwick
