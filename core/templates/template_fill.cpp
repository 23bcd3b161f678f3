/*
 * Entry points that build a ListedTemplate for a single call and fill or list from it, plus a
 * listing of an archive in memory that plans directly from an ArchiveSource over a MemoryFile.
 */
#include "core/templates/template_fill.h"

#include "core/templates/archive_template.h"
#include "core/templates/listed_template.h"
#include "core/templates/template_plan.h"
#include "core/zip/memory_file.h"

namespace tarnwick {
namespace {

// The listing of a source, planned as a fill into a folder whose names
// ignore letter case when `ignoreCase` says so.
TemplateListing ListSource(TemplateSource& source, const TemplateFillOptions& options,
                           bool ignoreCase) {
  TemplatePlan plan;
  // On success the plan becomes the listing; otherwise the source's failure fields say why.
  if (PlanTemplate(source, options, ignoreCase, plan)) return ListingOf(std::move(plan));
  TemplateListing listing;
  listing.status = source.failureStatus();
  listing.failedName = source.failedName();
  listing.reason = source.reason();
  return listing;
}

}  // namespace

TemplateFillResult FillFromTemplate(FileHost& host, const Text& templatePath, const Text& target,
                                    const TemplateFillOptions& options) {
  // The temporary ListedTemplate lists and writes within one expression, so the template is read
  // only once.
  return ListedTemplate(host, templatePath).Fill(target, options);
}

TemplateListing ListTemplate(FileHost& host, const Text& templatePath,
                             const TemplateFillOptions& options, const Text& target) {
  return ListedTemplate(host, templatePath).Listing(options, target);
}

TemplateListing ListTemplateArchive(std::string_view archive, const TemplateFillOptions& options) {
  MemoryFile file(archive);
  ArchiveSource source(file, "内置模板");
  if (!source.OpenArchive()) {
    TemplateListing listing;
    listing.status = TemplateFillStatus::NotAnArchive;
    return listing;
  }
  // There is no target here, so names that differ only in letter case are planned as two.
  return ListSource(source, options, false);
}

}  // namespace tarnwick
