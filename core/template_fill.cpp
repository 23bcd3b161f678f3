/*
 * Fills a target from a template, or only lists what a fill would do, where the template is a
 * folder, an archive file or an archive held in memory. A folder is read through FolderSource and
 * anything else through OpenArchiveTemplate. Both kinds of source then go through the same
 * planning or writing.
 */
#include "core/template_fill.h"

#include "core/archive_template.h"
#include "core/folder_template.h"
#include "core/memory_file.h"
#include "core/template_plan.h"
#include "core/template_target.h"
#include "core/template_write.h"

namespace tarnwick {
namespace {

// The listing of a source, planned as a fill into a folder whose names
// ignore letter case when `ignoreCase` says so.
TemplateListing ListSource(TemplateSource& source, const TemplateFillOptions& options,
                           bool ignoreCase) {
  TemplatePlan plan;
  // When planning fails, the source's own failure status, failing entry name and reason explain
  // why.
  if (PlanTemplate(source, options, ignoreCase, plan)) return ListingOf(std::move(plan));
  TemplateListing listing;
  listing.status = source.failureStatus();
  listing.failedName = source.failedName();
  listing.reason = source.reason();
  return listing;
}

}  // namespace

TemplateFillResult FillFromTemplate(HostServices& host, const Text& templatePath,
                                    const Text& target, const TemplateFillOptions& options) {
  TemplateFillResult result;
  if (templatePath.empty() || !host.FileExists(templatePath)) return result;
  if (target.empty()) {
    result.status = TemplateFillStatus::TargetNotCreated;
    return result;
  }
  if (host.KindOf(templatePath) == FileKind::Directory) {
    FolderSource source(host, templatePath);
    result = WriteTemplate(host, source, target, options);
    // Set after WriteTemplate, since that call replaces the whole result.
    result.fromFolder = true;
    return result;
  }
  const std::unique_ptr<ArchiveSource> source =
      OpenArchiveTemplate(host, templatePath, result.status);
  return source ? WriteTemplate(host, *source, target, options) : result;
}

TemplateListing ListTemplate(HostServices& host, const Text& templatePath,
                             const TemplateFillOptions& options, const Text& target) {
  if (templatePath.empty() || !host.FileExists(templatePath)) return {};
  // The target need not exist yet: its volume decides. Without one, names
  // that differ in letter case are taken as two.
  const bool ignoreCase =
      !target.empty() && host.NamesIgnoreCase(ExistingFolderAtOrAbove(host, target));
  if (host.KindOf(templatePath) == FileKind::Directory) {
    FolderSource source(host, templatePath);
    return ListSource(source, options, ignoreCase);
  }
  TemplateListing listing;
  const std::unique_ptr<ArchiveSource> source =
      OpenArchiveTemplate(host, templatePath, listing.status);
  return source ? ListSource(*source, options, ignoreCase) : listing;
}

TemplateListing ListTemplateArchive(std::string_view archive, const TemplateFillOptions& options) {
  MemoryFile file(archive);
  // An archive in memory has no target, so the listing below takes names that differ only in
  // letter case as two.
  ArchiveSource source(file, "内置模板");
  if (!source.OpenArchive()) {
    TemplateListing listing;
    listing.status = TemplateFillStatus::NotAnArchive;
    return listing;
  }
  return ListSource(source, options, false);
}

}  // namespace tarnwick
