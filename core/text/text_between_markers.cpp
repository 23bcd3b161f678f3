/*
 * Finds a marked span in fetched page text, unescaping the markers first, with both searches
 * stepping by character.
 */
#include "core/text/text_between_markers.h"

namespace tarnwick {
namespace {

// Markers may be written with quotes in the escaped form "#引号".
Text UnescapedMarker(TextView marker) { return ReplaceAll(marker, "#引号", "\""); }

}  // namespace

Text TextBetweenMarkers(TextView text, TextView startMarker, TextView endMarker) {
  const Text start = UnescapedMarker(startMarker);
  const Text end = UnescapedMarker(endMarker);
  const std::size_t startAt = FindInText(text, start);
  if (startAt == TextView::npos) return {};
  const std::size_t first = startAt + start.size();
  // The end search starts right after the start marker, so "[x]" with markers "[" and "]" gives
  // "x", and the markers never overlap.
  const std::size_t endAt = FindInText(text, end, first);
  if (endAt == TextView::npos) return {};
  return Text(text.substr(first, endAt - first));
}

TextView PageTextOf(TextView bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace tarnwick
