/*
 * Wraps a template so it is opened and listed once, then planned and written as often as needed. A
 * constructor picks a FolderSource for a directory and an archive source otherwise, and ListSource
 * keeps either the entries or the failure. PlanFor copies the kept entries into a fresh plan on
 * each call, and Fill hands that plan and the kept source to WritePlan.
 */
#include "core/templates/listed_template.h"

#include "core/templates/archive_template.h"
#include "core/templates/folder_template.h"
#include "core/templates/template_write.h"
#include "core/zip/memory_file.h"

namespace tarnwick {

ListedTemplate::ListedTemplate(FileHost& host, const Text& templatePath) : host_(host) {
  // An empty or absent path leaves status_ at its default TemplateMissing, with no source.
  if (templatePath.empty() || !host.FileExists(templatePath)) return;
  if (host.KindOf(templatePath) == FileKind::Directory) {
    source_ = std::make_unique<FolderSource>(host, templatePath);
    fromFolder_ = true;
  } else {
    source_ = OpenArchiveTemplate(host, templatePath, status_);
    // OpenArchiveTemplate has already set status_ to the reason it could not open the archive.
    if (!source_) return;
  }
  ListSource();
}

ListedTemplate::ListedTemplate(FileHost& host, std::string_view archive, const Text& name)
    : host_(host) {
  auto source = std::make_unique<ArchiveSource>(std::make_unique<MemoryFile>(archive), name);
  if (!source->OpenArchive()) {
    status_ = TemplateFillStatus::NotAnArchive;
    return;
  }
  source_ = std::move(source);
  ListSource();
}

void ListedTemplate::ListSource() {
  if (source_->List(entries_)) {
    status_ = TemplateFillStatus::Complete;
    return;
  }
  status_ = source_->failureStatus();
  failedName_ = source_->failedName();
  reason_ = source_->reason();
  // Without a source, status_ is not Complete, so Fill and Listing stop before anything would use
  // it.
  source_.reset();
}

ListedTemplate::~ListedTemplate() = default;

TemplatePlan ListedTemplate::PlanFor(const TemplateFillOptions& options, const Text& target) const {
  TemplatePlan plan;
  plan.source = entries_;
  // The letter-case rule comes from the target's volume; an empty target counts names that differ
  // in case as two.
  PlanEntries(options, TargetIgnoresCase(host_, target), plan);
  return plan;
}

TemplateListing ListedTemplate::Listing(const TemplateFillOptions& options,
                                        const Text& target) const {
  if (status_ == TemplateFillStatus::Complete) return ListingOf(PlanFor(options, target));
  TemplateListing listing;
  listing.status = status_;
  listing.failedName = failedName_;
  listing.reason = reason_;
  return listing;
}

TemplateFillResult ListedTemplate::Fill(const Text& target, const TemplateFillOptions& options) {
  // Without a listing or a target, no plan is made and the second form reports why.
  if (status_ != TemplateFillStatus::Complete || target.empty()) return Fill({}, target, options);
  return Fill(PlanFor(options, target), target, options);
}

TemplateFillResult ListedTemplate::Fill(const TemplatePlan& plan, const Text& target,
                                        const TemplateFillOptions& options) {
  TemplateFillResult result;
  if (status_ != TemplateFillStatus::Complete) {
    result.status = status_;
    result.failedName = failedName_;
    result.reason = reason_;
  } else if (target.empty()) {
    result.status = TemplateFillStatus::TargetNotCreated;
  } else {
    result = WritePlan(host_, *source_, plan, target, options);
  }
  result.fromFolder = fromFolder_;
  return result;
}

}  // namespace tarnwick
