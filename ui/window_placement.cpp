#include "ui/window_placement.h"

#include <algorithm>
#include <cstdlib>

namespace tarnwick {
namespace {

bool Taken(ScreenPoint place, const std::vector<ScreenPoint>& others, int step) {
  return std::any_of(others.begin(), others.end(), [&](ScreenPoint other) {
    return std::abs(other.x - place.x) * 2 < step && std::abs(other.y - place.y) * 2 < step;
  });
}

}  // namespace

ScreenPoint PlaceForNewWindow(const ScreenArea& work, int width, int height,
                              const std::vector<ScreenPoint>& others, int step) {
  ScreenPoint place{work.left + (work.right - work.left - width) / 2,
                    work.top + (work.bottom - work.top - height) / 2};
  if (step <= 0) return place;
  // One place more than there are other windows is always enough to find
  // a free one, unless wrapping around meets the same places again.
  for (std::size_t tried = 0; tried <= others.size() && Taken(place, others, step); ++tried) {
    // Each way on its own: a window as wide as the screen still steps down.
    place.x = place.x + step + width <= work.right ? place.x + step : work.left;
    place.y = place.y + step + height <= work.bottom ? place.y + step : work.top;
  }
  return place;
}

}  // namespace tarnwick
