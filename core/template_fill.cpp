#include "core/template_fill.h"

#include <algorithm>

#include "core/claimed_names.h"
#include "core/folder_template.h"
#include "core/memory_file.h"
#include "core/name_check.h"
#include "core/template_target.h"
#include "core/zip_extraction.h"

namespace tarnwick {
namespace {

// The fill's rules for folders nested too deep and, when `ignoreCase` is
// given (a target is known), for names that land on one name, applied to
// a listing. What lies in a folder left out is not listed.
void MarkLeftOut(TemplateListing& listing, std::optional<bool> ignoreCase) {
  ClaimedNames names(ignoreCase.value_or(false));
  std::vector<TemplateListEntry> entries;
  entries.reserve(listing.entries.size());
  for (TemplateListEntry& entry : listing.entries) {
    if (!entry.problem.empty()) {
      // A folder refused is listed, what is inside it is not.
      if (names.InsideLeftOut(entry.path)) continue;
      if (entry.isFolder) names.LeaveOut(entry.path);
    } else {
      const std::size_t tooDeep = TooDeepFolderOf(entry.path, entry.isFolder);
      if (tooDeep != Text::npos) {
        if (!names.LeaveOut(entry.path.substr(0, tooDeep))) continue;
        entry.problem = kTooDeepProblem;
      } else if (ignoreCase) {
        const ClaimedNames::Claim claim = names.ClaimName(entry.path, entry.isFolder);
        if (claim == ClaimedNames::Claim::InsideLeftOut) continue;
        if (claim == ClaimedNames::Claim::Taken) entry.problem = kNameTakenProblem;
      }
    }
    entries.push_back(std::move(entry));
  }
  listing.entries = std::move(entries);
  listing.longestPathUnits = 0;
  for (const TemplateListEntry& entry : listing.entries) {
    if (entry.problem.empty()) {
      listing.longestPathUnits = std::max(listing.longestPathUnits, Utf16LengthOf(entry.path));
    }
  }
}

}  // namespace

TemplateFillResult FillFromTemplate(HostServices& host, const Text& templatePath,
                                    const Text& target, const TemplateFillOptions& options) {
  TemplateFillResult result;
  if (templatePath.empty() || !host.FileExists(templatePath)) return result;
  if (target.empty()) {
    result.status = TemplateFillStatus::TargetNotCreated;
    return result;
  }
  if (host.KindOf(templatePath) == FileKind::Directory) {
    return CopyFolderTemplate(host, templatePath, target, options);
  }
  return ExtractZipTemplate(host, templatePath, target, options,
                            TargetCreation::AfterOpeningArchive);
}

TemplateListing ListTemplate(HostServices& host, const Text& templatePath,
                             const TemplateFillOptions& options, const Text& target) {
  if (templatePath.empty() || !host.FileExists(templatePath)) return {};
  TemplateListing listing = host.KindOf(templatePath) == FileKind::Directory
                                ? ListFolderTemplate(host, templatePath, options)
                                : ListZipTemplate(host, templatePath, options);
  // The target need not exist yet: its volume decides.
  MarkLeftOut(listing, target.empty() ? std::nullopt
                                      : std::optional<bool>(host.NamesIgnoreCase(
                                            ExistingFolderAtOrAbove(host, target))));
  return listing;
}

TemplateListing ListTemplateArchive(std::string_view archive, const TemplateFillOptions& options) {
  MemoryFile file(archive);
  return ListZipArchive(file, "内置模板", options);
}

}  // namespace tarnwick
