// Taking the text that stands between two markers, as the promotion page
// carries its link.
#pragma once

#include "core/text/text.h"

namespace tarnwick {

// The bytes between the first `startMarker` of the text and the first
// `endMarker` after it; empty when either is missing. Every "#引号" in a
// marker stands for one double quote. Both searches match only where a
// character begins and compare bytes exactly.
Text TextBetweenMarkers(TextView text, TextView startMarker, TextView endMarker);

// The text a fetched page holds: its bytes up to the first zero byte.
TextView PageTextOf(TextView bytes);

}  // namespace tarnwick
