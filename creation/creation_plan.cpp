/*
 * Builds a CreationPlan from a request: it derives the naming values, plans the project number,
 * then composes the folder name and path and decides whether to refuse. ComposeNameOf works only
 * from the plan's own fields, so it can run again after they change.
 */
#include "creation/creation_plan.h"

#include "core/naming/folder_name.h"
#include "core/naming/name_check.h"
#include "core/text/path.h"
#include "host/path_style.h"

namespace tarnwick {

CreationPlan PlanCreation(const CreationRequest& request) {
  CreationPlan plan;
  plan.request = request;
  // Derived on a copy: the tracked city changes only when the run goes ahead.
  plan.halfWidthCity = request.city;
  plan.values = DeriveNamingValues(request, plan.halfWidthCity);
  plan.number = PlanNumber(request, plan.values.date);
  // A planned series replaces the project number before the name is built from it.
  if (plan.number.series) plan.values.projectNumber = NumberText(*plan.number.series, 1);
  ComposeNameOf(plan);
  return plan;
}

void ComposeNameOf(CreationPlan& plan) {
  const CreationRequest& request = plan.request;
  plan.folderName = ComposeFolderName(plan.values, request.slotKinds, request.separator);
  plan.folderPath = JoinedUnchecked(request.outputDirectory, plan.folderName, kHostPathStyle);
  plan.refusal = OutputDirectoryProblem(request.outputDirectory, kHostPathStyle);
  plan.refusalField = plan.refusal.empty() ? Text() : kOutputDirectoryField;
  // Only the first problem found is kept: output directory, then number, then folder name. Each
  // comes with its own field.
  if (plan.refusal.empty() && !plan.number.problem.empty()) {
    plan.refusal = plan.number.problem;
    plan.refusalField = kNumberFormatField;
  }
  if (plan.refusal.empty()) {
    FieldRefusal refusal =
        FolderNameRefusal(plan.folderName, plan.values, request.slotKinds, request.separator);
    plan.refusal = std::move(refusal.message);
    plan.refusalField = std::move(refusal.field);
  }
}

}  // namespace tarnwick
