// What a fill does with each entry of a template, decided before anything
// is written, the same for an archive and a folder: fields in names, the
// name check, names that become one, folders nested too deep. The preview
// lists this plan; the fill writes it.
#pragma once

#include <cstddef>
#include <vector>

#include "core/templates/template_source.h"
#include "host/file_host.h"

namespace tarnwick {

// One entry of the template as the fill takes it.
struct PlannedEntry {
  std::size_t index = 0;  // in TemplatePlan::source
  // Below the target, after fields, "\" between names; for a stored name
  // that is no path, that name with "\".
  Text relative;
  // Why the entry is left out; empty when it is created.
  Text problem;
  bool causedByField = false;
};

struct TemplatePlan {
  std::vector<SourceEntry> source;  // as the source lists them
  // In the source's order; what lies in a folder left out is not here.
  std::vector<PlannedEntry> entries;
  // The longest `relative` of an entry created, in UTF-16 units.
  std::size_t longestPathUnits = 0;
};

// Lists `source` and plans every entry. `ignoreCase`: names that differ
// only in letter case are one in the target. False when the source cannot
// be read (its failureStatus() says why).
bool PlanTemplate(TemplateSource& source, const TemplateFillOptions& options, bool ignoreCase,
                  TemplatePlan& plan);

// Plans every entry of `plan.source`, listed before, anew: a plan for other
// options or another target without reading the source again.
void PlanEntries(const TemplateFillOptions& options, bool ignoreCase, TemplatePlan& plan);

// Refuses a fill whose files cannot fit in the free space of the volume of
// `target` (which need not exist yet): DoesNotFit with the bytes needed and
// free in `result`. In add-only mode files that are in the target already
// are not counted.
bool PlanFits(FileHost& host, const TemplatePlan& plan, const Text& target,
              const TemplateFillOptions& options, TemplateFillResult& result);

// The plan as a preview lists it.
TemplateListing ListingOf(TemplatePlan plan);

}  // namespace tarnwick
