// Projects of an output folder that may be the one about to be created
// under another name: another month's date stamp, another number. A
// register row is one when its project name and city are the project's; a
// folder when its name holds both (the name is all a folder tells).
#pragma once

#include <vector>

#include "core/numbers/register_cells.h"

namespace tarnwick {

// The folder names and register rows (by their folder name) with the
// project's name and city, in that order, each named once; the folder
// `ownFolderName` (the one the run would make or complete) is not among
// them. Nothing for an empty or blank project name.
std::vector<Text> SimilarProjectsIn(const std::vector<Text>& folderNames,
                                    const RegisterCells& registerCells, TextView projectName,
                                    TextView city, TextView ownFolderName);

// What the name line and the question say of them: "已有同名项目：" and the
// first, and how many there are when there are more.
Text SimilarProjectsText(const std::vector<Text>& similar);

}  // namespace tarnwick
