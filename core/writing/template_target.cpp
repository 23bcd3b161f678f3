/*
 * Helpers for the folder a template fills: the depth limit, creating the target, and finding an
 * existing folder to ask for free space.
 */
#include "core/writing/template_target.h"

#include "core/text/path.h"
#include "core/writing/directory_chain.h"

namespace tarnwick {

std::size_t TooDeepFolderOf(const Text& relative, bool isFolder) {
  int depth = 0;
  std::size_t found = Text::npos;
  ForEachSeparator(relative, [&](std::size_t i) {
    // Each separator closes one folder; with the limit of 63, the 64th separator ends the first
    // folder too deep, and its offset is that folder's path length.
    if (found == Text::npos && ++depth > kMaxFolderDepth) found = i;
  });
  // A folder item is itself one level deeper than its separators count.
  if (found == Text::npos && isFolder && depth + 1 > kMaxFolderDepth) found = relative.size();
  return found;
}

bool MakeTarget(FileHost& host, const Text& target, TemplateFillResult& result) {
  if (host.FileExists(target)) {
    if (host.IsDirectory(target)) return true;
    result.reason = "同名文件已存在";
  } else {
    DirectoryChain chain(host);
    if (chain.MakeAll(target)) return true;
    result.reason = host.LastErrorMessage();
  }
  result.status = TemplateFillStatus::TargetNotCreated;
  return false;
}

Text ExistingFolderAtOrAbove(FileHost& host, Text path) {
  const std::size_t root = RootLengthOf(path);
  while (path.size() > root && !host.IsDirectory(path)) path = ParentOf(path);
  return path;
}

}  // namespace tarnwick
