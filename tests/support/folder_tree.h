// What a folder holds, as a set of names, and what the built-in template
// extracts to, for tests that check a whole tree at once.
#pragma once

#include <filesystem>
#include <set>

#include "core/text/text.h"

namespace tarnwick::testing {

// Everything below `root`: relative code page 936 names with "/"
// separators, directories ending with "/".
std::set<Text> TreeOf(const std::filesystem::path& root);

// The eighteen folders of the built-in template, each under `prefix`.
std::set<Text> TemplateTree(const Text& prefix = {});

}  // namespace tarnwick::testing
