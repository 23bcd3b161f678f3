#include "tests/support/unzip_to.h"

#include "core/templates/archive_template.h"
#include "core/templates/template_write.h"
#include "core/writing/template_target.h"

namespace tarnwick {

int UnzipTo(HostServices& host, const Text& archivePath, const Text& targetDirectory) {
  if (archivePath.empty() || targetDirectory.empty() || !host.FileExists(archivePath)) return -1;
  // The target is made before the archive is looked at: a file that is no
  // archive still leaves it behind.
  TemplateFillResult result;
  if (!MakeTarget(host, targetDirectory, result)) return 0;
  TemplateFillStatus status = TemplateFillStatus::NotAnArchive;
  const std::unique_ptr<ArchiveSource> source = OpenArchiveTemplate(host, archivePath, status);
  if (!source) return 0;
  return WriteTemplate(host, *source, targetDirectory, TemplateFillOptions{}).ok() ? 1 : 0;
}

}  // namespace tarnwick
