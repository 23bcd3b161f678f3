// JSON for the command-line tool's --json output, built as a code page 936
// text like everything else the tool prints: the program's edge turns it
// into UTF-8 (or the console's characters), which makes it JSON proper.
#pragma once

#include <vector>

#include "core/text/text.h"

namespace tarnwick {

// A JSON string literal holding the text: quotes, backslashes and control
// characters escaped, two-byte characters kept as they are (a backslash or
// other ASCII byte inside one is its second byte, not an escape).
Text JsonString(TextView text);

// A JSON array of string literals.
Text JsonStringArray(const std::vector<Text>& texts);

}  // namespace tarnwick
