/*
 * Gathers the names of projects that may duplicate the one being made: folder names holding both
 * the project name and the city, then the folder names of register rows FolderNamesOf matches,
 * each kept once and never the run's own folder, then phrases them for the name line.
 */
#include "core/numbers/similar_projects.h"

#include <algorithm>

#include "core/naming/name_check.h"

namespace tarnwick {
namespace {

// An empty part counts as held, so an empty city lets the project name alone decide.
bool Holds(TextView text, TextView part) {
  return part.empty() || FindInText(text, part) != TextView::npos;
}

}  // namespace

std::vector<Text> SimilarProjectsIn(const std::vector<Text>& folderNames,
                                    const RegisterCells& registerCells, TextView projectName,
                                    TextView city, TextView ownFolderName) {
  std::vector<Text> similar;
  if (IsEmptyOrBlank(projectName)) return similar;
  const auto add = [&](const Text& name) {
    if (!name.empty() && name != ownFolderName &&
        std::find(similar.begin(), similar.end(), name) == similar.end()) {
      similar.push_back(name);
    }
  };
  for (const Text& name : folderNames) {
    if (Holds(name, projectName) && Holds(name, city)) add(name);
  }
  for (const Text& name : registerCells.FolderNamesOf(projectName, city)) add(name);
  return similar;
}

Text SimilarProjectsText(const std::vector<Text>& similar) {
  if (similar.empty()) return {};
  Text text = "已有同名项目：" + similar.front();
  if (similar.size() > 1) {
    text += " 等 " + NumberToText(static_cast<std::int64_t>(similar.size())) + " 个";
  }
  return text;
}

}  // namespace tarnwick
