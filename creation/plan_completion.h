// What the file system adds to a plan read from its request: the number a
// run would take now, what stands where the project folder would go, a
// template that cannot serve, and similar projects. It touches no window,
// so it may run on any thread.
#pragma once

#include "core/numbers/register_cache.h"
#include "creation/creation_plan.h"
#include "host/file_host.h"

namespace tarnwick {

// How much of the user's template the completion looks at: the name line
// looks cheaply at every keystroke (a missing template, one that is not a
// ZIP archive, a folder whose own listing fails); a run reads the whole
// template itself, and would only read an archive's directory twice.
enum class TemplateLook { Cheap, LeftToTheRun };

// The plan with the number a press would take now and the similar
// projects; a plan that composed well is refused also for what stands
// where it would be carried out: a file where the project folder would
// be, a project folder inside the folder that is its template, or (with
// the cheap look) a template that is missing, not a ZIP archive or a
// folder that cannot be listed. Asks the host about those paths, the
// template's directory (only the top of a folder), the output folder's
// entries and its register, each once. The register comes from
// `registers` when given: for what is only shown (the name line, the
// preview), never for the run that claims.
CreationPlan CompletePlan(CreationPlan plan, FileHost& files,
                          TemplateLook look = TemplateLook::Cheap,
                          RegisterCache* registers = nullptr);

}  // namespace tarnwick
