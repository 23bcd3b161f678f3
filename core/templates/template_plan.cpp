/*
 * Turns a source's listed entries into a plan and checks that plan against free space. PlanEntries
 * walks the entries in source order with a single ClaimedNames: it applies fields, carries over
 * the source's problems, and leaves out names that are too deep or already taken. PlanFits sums
 * file sizes through NeededBytes, and ListingOf moves the plan into a preview.
 */
#include "core/templates/template_plan.h"

#include <algorithm>

#include "core/naming/name_check.h"
#include "core/text/path.h"
#include "core/writing/claimed_names.h"
#include "core/writing/template_target.h"

namespace tarnwick {
namespace {

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  // Clamps instead of wrapping: UINT64_MAX - 1 plus 5 gives UINT64_MAX, so a huge declared size
  // still reads as not fitting.
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The bytes of the files the fill writes; `leaveOutPresent`: not those
// that are in the target already.
std::uint64_t NeededBytes(FileHost& host, const TemplatePlan& plan, const Text& target,
                          bool leaveOutPresent) {
  const Text prefix = WithSeparatorAtEnd(target);
  std::uint64_t needed = 0;
  for (const PlannedEntry& entry : plan.entries) {
    const SourceEntry& from = plan.source[entry.index];
    // Folders and refused entries write no bytes.
    if (from.isFolder || !entry.problem.empty()) continue;
    if (leaveOutPresent && host.FileExists(prefix + entry.relative)) continue;
    needed = SaturatingAdd(needed, from.size);
  }
  return needed;
}

}  // namespace

bool PlanTemplate(TemplateSource& source, const TemplateFillOptions& options, bool ignoreCase,
                  TemplatePlan& plan) {
  if (!source.List(plan.source)) return false;
  PlanEntries(options, ignoreCase, plan);
  return true;
}

void PlanEntries(const TemplateFillOptions& options, bool ignoreCase, TemplatePlan& plan) {
  plan.entries.clear();
  plan.longestPathUnits = 0;
  // The optional is dereferenced only when set, so ApplyFields gets null when there are no field
  // values.
  const TemplateFieldValues* values = options.fields ? &*options.fields : nullptr;
  ClaimedNames names(ignoreCase);
  plan.entries.reserve(plan.source.size());
  for (std::size_t i = 0; i < plan.source.size(); ++i) {
    const SourceEntry& from = plan.source[i];
    PlannedEntry entry;
    entry.index = i;
    // A stored name that cannot be a path is shown as stored, with "/" turned into "\".
    if (from.relative.empty()) {
      entry.relative = ReplaceAll(from.shown, "/", "\\");
    } else if (values || options.nameProblem) {
      FieldedPath fielded = ApplyFields(from.relative, values, options.nameProblem);
      entry.relative = std::move(fielded.relative);
      entry.problem = std::move(fielded.problem);
      entry.causedByField = fielded.causedByField;
    } else {
      entry.relative = from.relative;
    }
    // A problem from the source outranks one from fields and is not blamed on a field.
    if (!from.problem.empty()) {
      entry.problem = from.problem;
      entry.causedByField = false;
    }
    if (!entry.problem.empty()) {
      // A folder refused is left out with all it holds, which is not
      // reported on its own.
      if (names.InsideLeftOut(entry.relative)) continue;
      // Leaving out a refused folder makes InsideLeftOut drop everything below it later.
      if (from.isFolder) names.LeaveOut(entry.relative);
    } else if (const std::size_t tooDeep = TooDeepFolderOf(entry.relative, from.isFolder);
               tooDeep != Text::npos) {
      // Refused as one, with all it holds.
      if (!names.LeaveOut(entry.relative.substr(0, tooDeep))) continue;
      entry.problem = kTooDeepProblem;
    } else {
      switch (names.ClaimName(entry.relative, from.isFolder)) {
        case ClaimedNames::Claim::Granted:
          // Only granted names count toward the longest path.
          plan.longestPathUnits = std::max(plan.longestPathUnits, Utf16LengthOf(entry.relative));
          break;
        case ClaimedNames::Claim::Taken:
          entry.problem = kNameTakenProblem;
          break;
        case ClaimedNames::Claim::InsideLeftOut:
          // An entry below a folder already left out is not listed.
          continue;
      }
    }
    plan.entries.push_back(std::move(entry));
  }
}

bool PlanFits(FileHost& host, const TemplatePlan& plan, const Text& target,
              const TemplateFillOptions& options, TemplateFillResult& result) {
  std::uint64_t needed = NeededBytes(host, plan, target, false);
  const Text folder = ExistingFolderAtOrAbove(host, target);
  const std::optional<std::uint64_t> free =
      folder.empty() ? std::nullopt : host.FreeSpaceAt(folder);
  // An unknown free space, because no folder exists at or above the target or none is reported,
  // lets the fill go ahead.
  if (!free || needed <= *free) return true;
  if (options.addOnly) {
    // Example: 10 GB needed and 6 GB free, with 5 GB already in the target: the recount gives 5
    // GB, which fits. If even the recount does not fit, the recount is what is reported as needed.
    needed = NeededBytes(host, plan, target, true);
    if (needed <= *free) return true;
  }
  result.status = TemplateFillStatus::DoesNotFit;
  result.neededBytes = needed;
  result.freeBytes = *free;
  return false;
}

// Takes the plan by value so that its strings are moved into the listing, not copied.
TemplateListing ListingOf(TemplatePlan plan) {
  TemplateListing listing;
  listing.status = TemplateFillStatus::Complete;
  listing.longestPathUnits = plan.longestPathUnits;
  listing.entries.reserve(plan.entries.size());
  for (PlannedEntry& entry : plan.entries) {
    TemplateListEntry listed;
    listed.path = std::move(entry.relative);
    listed.isFolder = plan.source[entry.index].isFolder;
    listed.problem = std::move(entry.problem);
    listed.causedByField = entry.causedByField;
    listing.entries.push_back(std::move(listed));
  }
  return listing;
}

}  // namespace tarnwick
