/*
 * Path helpers for writing a template into its target. Each one scans with ForEachCharacter and
 * tests only one-byte characters, so a separator byte inside a multi-byte character is never taken
 * for one.
 */
#include "core/template_target.h"

#include "core/unzip_directories.h"

namespace tarnwick {

Text PrefixOf(const Text& target) {
  std::size_t lastLength = 0;
  ForEachCharacter(target, [&](std::size_t, std::size_t length) { lastLength = length; });
  // A trailing "\" or "/" is kept; otherwise "\" is added, so "D:\a" becomes "D:\a\".
  const bool endsWithSeparator = lastLength == 1 && (target.back() == '\\' || target.back() == '/');
  return endsWithSeparator ? target : target + '\\';
}

std::size_t LastSeparatorOf(const Text& relative) {
  std::size_t last = Text::npos;
  ForEachCharacter(relative, [&](std::size_t i, std::size_t length) {
    if (length == 1 && relative[i] == '\\') last = i;
  });
  return last;
}

std::size_t TooDeepFolderOf(const Text& relative, bool isFolder) {
  int depth = 0;
  std::size_t found = Text::npos;
  ForEachCharacter(relative, [&](std::size_t i, std::size_t length) {
    if (found == Text::npos && length == 1 && relative[i] == '\\' && ++depth > kMaxFolderDepth) {
      found = i;
    }
  });
  // A folder adds one level of its own; when that passes the limit, the path's full length marks
  // where it went too deep.
  if (found == Text::npos && isFolder && depth + 1 > kMaxFolderDepth) found = relative.size();
  return found;
}

bool MakeTarget(HostServices& host, const Text& target, TemplateFillResult& result) {
  // A file already bearing the target's name gets its own reason; a failed MakeAll keeps the
  // host's last error.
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

Text ExistingFolderAtOrAbove(HostServices& host, Text path) {
  const std::size_t root = RootLengthOf(path);
  // Cuts off one trailing name per pass until an existing folder or the root remains; a path with
  // no separator after the root drops straight to the root.
  while (path.size() > root && !host.IsDirectory(path)) {
    std::size_t cut = root;  // the last separator after the root
    ForEachCharacter(TextView(path).substr(root), [&](std::size_t i, std::size_t length) {
      if (length == 1 && (path[root + i] == '\\' || path[root + i] == '/')) cut = root + i;
    });
    path.resize(cut);
  }
  return path;
}

}  // namespace tarnwick
