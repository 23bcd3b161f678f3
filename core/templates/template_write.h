// A template written into its target: planned (template_plan.h), checked
// against the free space, then every entry the plan creates handed to the
// writer (template_writer.h) in order, its content read from the source on
// this thread while the writer's thread writes.
#pragma once

#include "core/templates/template_plan.h"
#include "core/templates/template_source.h"
#include "host/file_host.h"

namespace tarnwick {

// Fills `target` from `source` (FillFromTemplate's contract); `target` is
// created with every missing folder above it once the plan is made and
// found to fit.
TemplateFillResult WriteTemplate(FileHost& host, TemplateSource& source, const Text& target,
                                 const TemplateFillOptions& options);

// Writes `plan`, made from `source`'s listing for these options and for
// `target` (whose letter case rule it must follow: TargetIgnoresCase), into
// `target`: the same as WriteTemplate without listing the source again.
TemplateFillResult WritePlan(FileHost& host, TemplateSource& source, const TemplatePlan& plan,
                             const Text& target, const TemplateFillOptions& options);

// Whether names that differ only in letter case are one in `target`, which
// need not exist yet; false for no target.
bool TargetIgnoresCase(FileHost& host, const Text& target);

}  // namespace tarnwick
