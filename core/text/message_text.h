// Texts for message boxes that stay a sensible size: a long path is
// shortened in the middle (the Windows path-ellipsis convention keeps its
// start and its last folders) and a run of characters with no place to
// break is broken, so that a box never grows wider than the screen.
#pragma once

#include "core/text/text.h"

namespace tarnwick {

// At most `maxCharacters` characters: the start of the path, "...", and as
// much of its end as fits, cut at a backslash where one is near.
Text ShortenedPath(TextView path, std::size_t maxCharacters = 64);

// Inserts a line break into every run of more than `maxCharacters`
// one-byte characters that holds no space and no line break (Windows
// breaks lines at spaces and between Chinese characters by itself).
Text WrappedForMessage(TextView text, std::size_t maxCharacters = 64);

}  // namespace tarnwick
