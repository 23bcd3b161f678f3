#include "core/templates/folder_template.h"

#include <algorithm>

#include "core/naming/name_case.h"
#include "core/text/path.h"
#include "core/writing/template_target.h"

namespace tarnwick {
namespace {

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

bool TemplateFolderHolds(FileHost& host, const Text& templateFolder, const Text& target) {
  if (templateFolder.empty() || target.empty()) return false;
  const bool foldCase = host.NamesIgnoreCase(templateFolder);
  const std::string folder = ComparedPath(templateFolder, foldCase);
  const std::string inside = ComparedPath(target, foldCase);
  if (inside == folder) return true;
  return inside.starts_with(WithSeparatorAtEnd(folder));
}

FolderSource::FolderSource(FileHost& host, const Text& templateFolder)
    : host_(host), folder_(templateFolder), root_(WithSeparatorAtEnd(templateFolder)) {}

bool FolderSource::Holds(const Text& target) { return TemplateFolderHolds(host_, folder_, target); }

bool FolderSource::List(std::vector<SourceEntry>& entries) {
  names_.clear();
  if (Walk({}, 1, entries)) return true;
  entries.clear();
  names_.clear();
  return false;
}

// Adds the items of `folder` below the template (empty: the template
// itself), depth first, each folder's items sorted by name.
bool FolderSource::Walk(const Text& folder, int depth, std::vector<SourceEntry>& entries) {
  std::optional<std::vector<DirectoryEntry>> listed =
      host_.ListDirectory(folder.empty() ? root_ : root_ + folder);
  if (!listed)
    return Fail(TemplateFillStatus::TemplateUnreadable, folder, host_.LastErrorMessage());
  std::sort(listed->begin(), listed->end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  for (const DirectoryEntry& item : *listed) {
    SourceEntry entry;
    entry.relative = Joined(folder, item.name);
    entry.shown = entry.relative;
    entry.isFolder = item.kind == FileKind::Directory;
    entry.size = item.size;
    if (item.kind != FileKind::Directory && item.kind != FileKind::File) {
      entry.problem = "链接或特殊文件，不会创建";  // never followed, never opened
    } else if (!item.lossless) {
      entry.problem = "名称中有无法识别的字符，不会创建";
    } else if (HoldsSeparator(item.name)) {
      // A "\" is an ordinary character in a Linux name.
      entry.problem = "“" + item.name + "”不能用作文件或文件夹名称";
    }
    // A file system mounted inside itself would be walked without end;
    // the plan leaves out what lies this deep.
    const bool descend = entry.isFolder && entry.problem.empty() && depth <= kMaxFolderDepth;
    const Text relative = entry.relative;
    names_.push_back(relative);
    entries.push_back(std::move(entry));
    if (descend && !Walk(relative, depth + 1, entries)) return false;
  }
  return true;
}

bool FolderSource::Open(std::size_t index, FileTimes& times) {
  open_ = index;
  const Text path = root_ + names_[index];
  in_ = host_.OpenForReading(path);
  if (!in_) {
    return Fail(TemplateFillStatus::TemplateUnreadable, names_[index], host_.LastErrorMessage());
  }
  times = host_.FileTimesOf(path);
  return true;
}

std::unique_ptr<ReadableFile> FolderSource::TakeFileToCopy() {
  if (!in_ || !in_->CopiesInsideSystem()) return nullptr;
  return std::move(in_);
}

TemplateSource::Read FolderSource::Next(char* buffer, std::size_t capacity, std::size_t& made) {
  made = 0;
  while (made < capacity) {
    const std::size_t got = in_->Read(buffer + made, capacity - made);
    if (got > 0) {
      made += got;
      continue;
    }
    if (in_->HasError()) {
      Fail(TemplateFillStatus::TemplateUnreadable, names_[open_], host_.LastErrorMessage());
      in_.reset();
      return Read::Failed;
    }
    in_.reset();
    return Read::Ended;
  }
  return Read::More;
}

}  // namespace tarnwick
