// Frame delays of an animated GIF, read from the file's own graphic control
// extensions. Image decoders do not all report them (Wine's GDI+ gives 0 for
// every frame after the first), so the picture box reads them here.
#pragma once

#include <string_view>
#include <vector>

namespace tarnwick {

// The delay of every image in the file, in order, in hundredths of a
// second as the file states them (0 for an image without a graphic control
// extension). Empty when the bytes are not a GIF; in a truncated or damaged
// file every image whose descriptor lies before the damage counts.
std::vector<int> GifFrameDelays(std::string_view bytes);

// How long a frame stays on screen, in milliseconds. Delays below 2
// hundredths play at 100 ms, as browsers do: such files expect it, and a
// delay of 0 would spin.
int FrameDisplayMilliseconds(int delayHundredths);

}  // namespace tarnwick
