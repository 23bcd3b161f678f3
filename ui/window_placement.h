// Where the main window opens: centred on the work area, and moved down
// and to the right where another copy of the program already stands, so
// that a second copy never hides exactly behind the first (the user would
// not see there are two). The restart after a reset or an import opens once
// the old window is gone, so it still opens centred.
#pragma once

#include <vector>

namespace tarnwick {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

struct ScreenArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The top-left corner for a window of the given size. `others` are the
// top-left corners of the other copies' windows; `step` is how far one
// copy stands from the next (a caption's height). A place counts as taken
// when another window's corner is less than half a step away. Where a step
// on would leave the work area, that way starts again at its left or top.
ScreenPoint PlaceForNewWindow(const ScreenArea& work, int width, int height,
                              const std::vector<ScreenPoint>& others, int step);

}  // namespace tarnwick
