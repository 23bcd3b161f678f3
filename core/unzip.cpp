/*
 * Unzips an archive into a folder created before the archive is read: -1 for an empty path or a
 * missing archive, 1 on success, 0 on failure.
 */
#include "core/unzip.h"

#include "core/zip_extraction.h"

namespace tarnwick {

int UnzipTo(HostServices& host, const Text& archivePath, const Text& targetDirectory) {
  if (archivePath.empty() || targetDirectory.empty() || !host.FileExists(archivePath)) return -1;
  const TemplateFillResult result =
      ExtractZipTemplate(host, archivePath, targetDirectory, TemplateFillOptions{},
                         TargetCreation::BeforeReadingArchive);
  return result.ok() ? 1 : 0;
}

}  // namespace tarnwick
