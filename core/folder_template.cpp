#include "core/folder_template.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/claimed_names.h"
#include "core/content_fill.h"
#include "core/name_case.h"
#include "core/name_check.h"
#include "core/path.h"
#include "core/target_file.h"
#include "core/template_target.h"
#include "core/unzip_directories.h"

namespace tarnwick {
namespace {

constexpr std::size_t kCopyBufferSize = std::size_t{256} * 1024;

constexpr char kLinkProblem[] = "链接或特殊文件，不会创建";
constexpr char kUnknownCharacterProblem[] = "名称中有无法识别的字符，不会创建";

// One folder or file of the template, as the copy will create it.
struct PlannedItem {
  Text source;  // the template's item, a host path
  Text shown;   // its path below the template folder, "\" between names
  // Below the target, after fields; "\" between names.
  Text relative;
  bool isFolder = false;
  std::uint64_t size = 0;  // of a file
  // Why it is refused; empty when it is copied.
  Text problem;
  bool causedByField = false;
  // The index after the last item inside this folder (after this item for
  // a file): where the copy goes on when the folder is skipped.
  std::size_t end = 0;
};

// The whole template, walked before anything is written.
struct Plan {
  std::vector<PlannedItem> items;
  bool readable = true;
  Text failedName;  // the folder that could not be read, below the template
  Text reason;
};

class Walker {
 public:
  Walker(HostServices& host, const Text& templateFolder, const TemplateFillOptions& options,
         Plan& plan)
      : host_(host), root_(WithSeparatorAtEnd(templateFolder)), options_(options), plan_(plan) {}

  // Adds the items of the folder `shownFolder` below the template (empty:
  // the template itself), depth first, each folder's items sorted by name.
  bool Walk(const Text& shownFolder, const Text& relativeFolder, int depth) {
    std::optional<std::vector<DirectoryEntry>> listed =
        host_.ListDirectory(shownFolder.empty() ? root_ : root_ + shownFolder);
    if (!listed) {
      plan_.readable = false;
      plan_.failedName = shownFolder;
      plan_.reason = host_.LastErrorMessage();
      return false;
    }
    std::sort(listed->begin(), listed->end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    for (const DirectoryEntry& entry : *listed) {
      const std::size_t index = plan_.items.size();
      PlannedItem item = ItemOf(entry, shownFolder, relativeFolder, depth);
      const bool descend = item.isFolder && item.problem.empty();
      const Text shown = item.shown;
      const Text relative = item.relative;
      plan_.items.push_back(std::move(item));
      if (descend && !Walk(shown, relative, depth + 1)) return false;
      plan_.items[index].end = plan_.items.size();
    }
    return true;
  }

 private:
  PlannedItem ItemOf(const DirectoryEntry& entry, const Text& shownFolder,
                     const Text& relativeFolder, int depth) {
    PlannedItem item;
    item.shown = Joined(shownFolder, entry.name);
    item.source = root_ + item.shown;
    item.relative = Joined(relativeFolder, entry.name);
    item.isFolder = entry.kind == FileKind::Directory;
    item.size = entry.size;
    if (entry.kind != FileKind::Directory && entry.kind != FileKind::File) {
      item.problem = kLinkProblem;  // never followed, never opened
    } else if (!entry.lossless) {
      item.problem = kUnknownCharacterProblem;
    } else if (HoldsSeparator(entry.name)) {
      // A "\" is an ordinary character in a Linux name.
      item.problem = "“" + entry.name + "”不能用作文件或文件夹名称";
    } else {
      FieldedPath fielded = ApplyFields(entry.name, options_.fields ? &*options_.fields : nullptr,
                                        options_.nameProblem);
      item.relative = Joined(relativeFolder, fielded.relative);
      item.problem = std::move(fielded.problem);
      item.causedByField = fielded.causedByField;
      if (item.problem.empty() && item.isFolder && depth > kMaxFolderDepth) {
        item.problem = kTooDeepProblem;
      }
    }
    return item;
  }

  HostServices& host_;
  const Text root_;  // the template folder ending with a separator
  const TemplateFillOptions& options_;
  Plan& plan_;
};

Plan PlanOf(HostServices& host, const Text& templateFolder, const TemplateFillOptions& options) {
  Plan plan;
  Walker(host, templateFolder, options, plan).Walk({}, {}, 1);
  if (!plan.readable) plan.items.clear();
  return plan;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The bytes of the files the copy will write: in add-only mode, files that
// are in the target already are left out.
std::uint64_t NeededBytes(HostServices& host, const Plan& plan, const Text& prefix,
                          bool leaveOutPresent) {
  std::uint64_t needed = 0;
  for (const PlannedItem& item : plan.items) {
    if (item.isFolder || !item.problem.empty()) continue;
    if (leaveOutPresent && host.FileExists(prefix + item.relative)) continue;
    needed = SaturatingAdd(needed, item.size);
  }
  return needed;
}

// Refuses a copy whose files cannot fit in the free space of the target's
// volume, before anything is written.
bool Fits(HostServices& host, const Plan& plan, const Text& target,
          const TemplateFillOptions& options, TemplateFillResult& result) {
  const Text prefix = WithSeparatorAtEnd(target);
  std::uint64_t needed = NeededBytes(host, plan, prefix, false);
  const Text folder = ExistingFolderAtOrAbove(host, target);
  const std::optional<std::uint64_t> free =
      folder.empty() ? std::nullopt : host.FreeSpaceAt(folder);
  if (!free || needed <= *free) return true;
  if (options.addOnly) {
    needed = NeededBytes(host, plan, prefix, true);
    if (needed <= *free) return true;
  }
  result.status = TemplateFillStatus::DoesNotFit;
  result.neededBytes = needed;
  result.freeBytes = *free;
  return false;
}

// What became of one item.
enum class Outcome { Done, Refused, Unreadable, WriteFailed };

class FolderCopy {
 public:
  FolderCopy(HostServices& host, const Text& target, const TemplateFillOptions& options,
             bool ignoreCase, TemplateFillResult& result)
      : host_(host),
        target_(target),
        prefix_(WithSeparatorAtEnd(target)),
        options_(options),
        names_(ignoreCase),
        result_(result),
        directories_(host),
        leftovers_(host),
        buffer_(kCopyBufferSize) {}

  Outcome Copy(const PlannedItem& item) {
    if (!item.problem.empty() ||
        names_.ClaimName(item.relative, item.isFolder) != ClaimedNames::Claim::Granted) {
      return Outcome::Refused;
    }
    const Text destination = prefix_ + item.relative;
    if (item.isFolder) {
      // Folders get the current time, as an archive's do.
      const int before = directories_.created();
      if (!directories_.MakeAll(destination)) return DirectoryFailure();
      const int made = directories_.created() - before;
      result_.added += made;
      if (made == 0) ++result_.kept;
      return Outcome::Done;
    }
    // The folder above was made (or kept) by an item before this one.
    const std::size_t cut = LastSeparatorOf(item.relative);
    const Text folder = cut == Text::npos ? target_ : prefix_ + item.relative.substr(0, cut);
    if (!directories_.MakeAll(folder)) return DirectoryFailure();
    leftovers_.Before(folder, directories_.lastMade());
    if (options_.addOnly && host_.FileExists(destination)) {
      ++result_.kept;
      return Outcome::Done;
    }
    return CopyFile(item.source, destination, item.shown);
  }

  // Why the last failure happened, in the system's words.
  const Text& reason() const { return reason_; }

 private:
  // A folder that could not be made. Adding to a folder that exists, a
  // file of the user's in the way is kept and the folder skipped.
  Outcome DirectoryFailure() {
    const Text& blocked = directories_.failedPath();
    reason_ = host_.LastErrorMessage();
    if (options_.addOnly && host_.FileExists(blocked) && !host_.IsDirectory(blocked)) {
      return Outcome::Refused;
    }
    return Outcome::WriteFailed;
  }

  Outcome CopyFile(const Text& source, const Text& destination, const Text& shownName) {
    const std::unique_ptr<ReadableFile> in = host_.OpenForReading(source);
    if (!in) {
      reason_ = host_.LastErrorMessage();
      return Outcome::Unreadable;
    }
    const FileTimes times = host_.FileTimesOf(source);
    std::unique_ptr<TargetFile> out = TargetFile::Create(host_, destination);
    if (!out) {
      reason_ = host_.LastErrorMessage();
      return Outcome::WriteFailed;
    }
    const auto write = [&out](const char* data, std::size_t size) {
      return out->Write(data, size);
    };
    content_.Start(options_.fields ? &*options_.fields : nullptr, destination, shownName);
    bool readFailed = false;
    bool written = true;
    while (written) {
      const std::size_t got = in->Read(buffer_.data(), buffer_.size());
      if (got == 0) {
        readFailed = in->HasError();
        break;
      }
      written = content_.Add(buffer_.data(), got, write);
    }
    written = written && !readFailed && content_.End(write, result_) && out->SetTimes(times);
    if (readFailed || !written) {
      reason_ = host_.LastErrorMessage();
      out->Abandon();
      return readFailed ? Outcome::Unreadable : Outcome::WriteFailed;
    }
    switch (out->PutInPlace(!options_.addOnly && !options_.neverReplace)) {
      case TargetFile::Placement::Placed:
        ++result_.added;
        break;
      case TargetFile::Placement::NameTaken:
        ++result_.kept;
        break;
      case TargetFile::Placement::Failed:
        reason_ = host_.LastErrorMessage();
        return Outcome::WriteFailed;
    }
    return Outcome::Done;
  }

  HostServices& host_;
  const Text target_;
  const Text prefix_;  // the target ending with a separator
  const TemplateFillOptions& options_;
  ClaimedNames names_;  // two items never land on one name
  TemplateFillResult& result_;
  DirectoryChain directories_;
  LeftoverSweep leftovers_;
  std::vector<char> buffer_;
  ContentFill content_;
  Text reason_;
};

// A path as TemplateFolderHolds compares it: "\" between names, no
// separator at the end but at a root, case-folded when asked. Empty names
// and "." are dropped and ".." takes off the name before it, as Windows
// resolves a path before opening it, so "D:\项目\..\模板\新" is seen
// inside "D:\模板".
std::string ComparedPath(const Text& path, bool foldCase) {
  const Text normal = Normalised(ReplaceAll(path, "/", "\\"));
  return foldCase ? CaseFoldedName(normal) : normal;
}

}  // namespace

bool TemplateFolderHolds(HostServices& host, const Text& templateFolder, const Text& target) {
  if (templateFolder.empty() || target.empty()) return false;
  const bool foldCase = host.NamesIgnoreCase(templateFolder);
  const std::string folder = ComparedPath(templateFolder, foldCase);
  const std::string inside = ComparedPath(target, foldCase);
  if (inside == folder) return true;
  return inside.starts_with(WithSeparatorAtEnd(folder));
}

TemplateFillResult CopyFolderTemplate(HostServices& host, const Text& templateFolder,
                                      const Text& target, const TemplateFillOptions& options) {
  TemplateFillResult result;
  result.fromFolder = true;
  if (TemplateFolderHolds(host, templateFolder, target)) {
    result.status = TemplateFillStatus::TargetInsideTemplate;
    return result;
  }
  const Plan plan = PlanOf(host, templateFolder, options);
  if (!plan.readable) {
    result.status = TemplateFillStatus::TemplateUnreadable;
    result.failedName = plan.failedName;
    result.reason = plan.reason;
    return result;
  }
  if (!Fits(host, plan, target, options, result)) return result;
  if (!MakeTarget(host, target, result)) return result;

  FolderCopy copy(host, target, options, host.NamesIgnoreCase(target), result);
  std::size_t i = 0;
  while (i < plan.items.size()) {
    const PlannedItem& item = plan.items[i];
    switch (copy.Copy(item)) {
      case Outcome::Done:
        ++i;  // into a folder's items
        break;
      case Outcome::Refused:
        // A folder that is not made takes everything in it along; it
        // counts as one, as a folder refused for its name does, whose
        // items are never looked at.
        if (result.refused++ == 0) result.firstRefused = item.shown;
        i = item.end;
        break;
      case Outcome::Unreadable:
        result.status = TemplateFillStatus::TemplateUnreadable;
        result.failedName = item.shown;
        result.reason = copy.reason();
        return result;
      case Outcome::WriteFailed:
        result.status = TemplateFillStatus::WriteFailed;
        result.failedName = item.shown;
        result.reason = copy.reason();
        return result;
    }
  }
  result.status =
      result.refused == 0 ? TemplateFillStatus::Complete : TemplateFillStatus::PartlyFilled;
  return result;
}

TemplateListing ListFolderTemplate(HostServices& host, const Text& templateFolder,
                                   const TemplateFillOptions& options) {
  Plan plan = PlanOf(host, templateFolder, options);
  TemplateListing listing;
  if (!plan.readable) {
    listing.status = TemplateFillStatus::TemplateUnreadable;
    listing.failedName = std::move(plan.failedName);
    listing.reason = std::move(plan.reason);
    return listing;
  }
  listing.status = TemplateFillStatus::Complete;
  for (PlannedItem& item : plan.items) {
    if (item.problem.empty()) {
      listing.longestPathUnits = std::max(listing.longestPathUnits, Utf16LengthOf(item.relative));
    }
    TemplateListEntry entry;
    entry.path = std::move(item.relative);
    entry.isFolder = item.isFolder;
    entry.problem = std::move(item.problem);
    entry.causedByField = item.causedByField;
    listing.entries.push_back(std::move(entry));
  }
  return listing;
}

}  // namespace tarnwick
