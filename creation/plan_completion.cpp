#include "creation/plan_completion.h"

#include "core/templates/folder_template.h"
#include "core/templates/template_fill.h"
#include "core/text/message_text.h"
#include "creation/creation_run_texts.h"
#include "creation/project_number.h"

namespace tarnwick {
namespace {

// Why a plan that composed well cannot be carried out where it would be;
// empty when nothing stands in the way.
Text PlacementRefusal(FileHost& host, const CreationPlan& plan) {
  if (!host.IsDirectory(plan.folderPath) && host.FileExists(plan.folderPath)) {
    return "生成路径中已有同名的文件，不能创建项目文件夹：" + ShortenedPath(plan.folderPath);
  }
  const Text& ownTemplate = plan.request.templatePath;
  if (!ownTemplate.empty() && host.IsDirectory(ownTemplate) &&
      TemplateFolderHolds(host, ownTemplate, plan.folderPath)) {
    return TemplateHoldsFolderMessage(ownTemplate);
  }
  return {};
}

// Why the user's template cannot serve, as far as a look at it tells: a
// template that is missing, not a ZIP archive (its directory is read), or
// a folder whose own listing fails. The run reads the whole template; this
// look stays cheap enough for every keystroke, also on a file server.
Text TemplateRefusal(FileHost& host, const Text& templatePath) {
  if (templatePath.empty()) return {};
  if (host.IsDirectory(templatePath)) {
    if (host.ListDirectory(templatePath)) return {};
    TemplateListing unreadable;
    unreadable.status = TemplateFillStatus::TemplateUnreadable;
    unreadable.reason = host.LastErrorMessage();
    return TemplateListingProblem(unreadable, templatePath);
  }
  return TemplateListingProblem(ListTemplate(host, templatePath, {}), templatePath);
}

}  // namespace

CreationPlan CompletePlan(CreationPlan plan, FileHost& files, TemplateLook look,
                          RegisterCache* registers) {
  OutputFolderContents folder(files, plan.request.outputDirectory, registers);
  PutNextNumberInto(plan, files, folder);
  if (plan.refusal.empty()) {
    plan.refusal = PlacementRefusal(files, plan);
    // Both places are the output folder's: a file of the name there, or
    // the output folder inside the template folder.
    if (!plan.refusal.empty()) plan.refusalField = kOutputDirectoryField;
  }
  if (plan.refusal.empty() && look == TemplateLook::Cheap) {
    plan.refusal = TemplateRefusal(files, plan.request.templatePath);
    if (!plan.refusal.empty()) plan.refusalField = kTemplateField;
  }
  if (plan.refusal.empty()) plan.similar = SimilarProjectsOf(plan, folder);
  return plan;
}

}  // namespace tarnwick
