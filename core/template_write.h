// A template written into its target: planned (template_plan.h), checked
// against the free space, then every entry the plan creates handed to the
// writer (unzip_writer.h) in order, its content read from the source on
// this thread while the writer's thread writes.
#pragma once

#include "core/template_source.h"

namespace tarnwick {

// Fills `target` from `source` (FillFromTemplate's contract); `target` is
// created with every missing folder above it once the plan is made and
// found to fit.
TemplateFillResult WriteTemplate(HostServices& host, TemplateSource& source, const Text& target,
                                 const TemplateFillOptions& options);

}  // namespace tarnwick
