// A user's template read once: its source opened and its entries listed,
// then planned as often as a run needs (checked before anything is made,
// again once the project number is known) and written, without reading the
// archive's directory or the folder's tree a second time. An archive stays
// open in between.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/templates/template_plan.h"
#include "core/templates/template_source.h"
#include "host/file_host.h"

namespace tarnwick {

class ListedTemplate {
 public:
  // Opens and lists the archive or the folder at `templatePath`.
  ListedTemplate(FileHost& host, const Text& templatePath);
  // Opens and lists an archive held in memory (the built-in template),
  // named `name` where a message names the entry that could not be read.
  // The bytes must outlive the listing.
  ListedTemplate(FileHost& host, std::string_view archive, const Text& name);
  ~ListedTemplate();
  ListedTemplate(const ListedTemplate&) = delete;
  ListedTemplate& operator=(const ListedTemplate&) = delete;

  // Complete when the template was listed; else why not (TemplateMissing,
  // TemplateNotAFile, NotAnArchive, TemplateUnreadable), with failedName()
  // and reason() as FillFromTemplate gives them.
  TemplateFillStatus status() const { return status_; }
  bool fromFolder() const { return fromFolder_; }

  // What a fill with these options does in `target` (which need not exist;
  // none given: names that differ in letter case are two). Only for a
  // template that was listed.
  TemplatePlan PlanFor(const TemplateFillOptions& options, const Text& target) const;

  // The plan as a preview lists it, or why the template cannot be listed.
  TemplateListing Listing(const TemplateFillOptions& options, const Text& target = {}) const;

  // Fills `target` from the listing, with FillFromTemplate's contract; the
  // second form writes a plan made by PlanFor for the same target and
  // options.
  TemplateFillResult Fill(const Text& target, const TemplateFillOptions& options);
  TemplateFillResult Fill(const TemplatePlan& plan, const Text& target,
                          const TemplateFillOptions& options);

 private:
  // Lists the opened source's entries, or keeps why they could not be.
  void ListSource();

  FileHost& host_;
  std::unique_ptr<TemplateSource> source_;
  std::vector<SourceEntry> entries_;
  bool fromFolder_ = false;
  TemplateFillStatus status_ = TemplateFillStatus::TemplateMissing;
  Text failedName_;
  Text reason_;
};

}  // namespace tarnwick
