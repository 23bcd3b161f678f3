#include "core/template_fill.h"

#include "core/zip_extraction.h"

namespace tarnwick {

TemplateFillResult FillFromTemplate(HostServices& host, const Text& templatePath,
                                    const Text& target, const TemplateFillOptions& options) {
  TemplateFillResult result;
  if (templatePath.empty() || !host.FileExists(templatePath)) return result;
  if (target.empty()) {
    result.status = TemplateFillStatus::TargetNotCreated;
    return result;
  }
  return ExtractZipTemplate(host, templatePath, target, options,
                            TargetCreation::AfterOpeningArchive);
}

TemplateListing ListTemplate(HostServices& host, const Text& templatePath,
                             const TemplateFillOptions& options) {
  if (templatePath.empty() || !host.FileExists(templatePath)) return {};
  return ListZipTemplate(host, templatePath, options);
}

}  // namespace tarnwick
