// Names as a file system that ignores letter case compares them.
#pragma once

#include <string>

#include "core/text/text.h"

namespace tarnwick {

// A key that is equal for two code page 936 names exactly when Windows
// takes them as the same name: letters are folded to upper case, the
// ASCII ones and those of code page 936 outside ASCII that Windows folds
// too (full-width Latin, Greek, Cyrillic, Latin with accents such as the
// pinyin vowels, Roman numerals).
std::string CaseFoldedName(TextView name);

}  // namespace tarnwick
