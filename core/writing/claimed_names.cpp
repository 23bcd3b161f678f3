/*
 * Tracks the relative names handed out so that no two items claim one name: claimed_ maps a name's
 * key, case-folded when case is ignored, to the spelling that first claimed it, and leftOut_ holds
 * folders whose contents are skipped. ClaimName checks the folders above a name only when its
 * folder differs from the last one checked, and LeaveOut clears that cache.
 */
#include "core/writing/claimed_names.h"

#include <functional>
#include <string>

#include "core/naming/name_case.h"
#include "core/text/path.h"

namespace tarnwick {
namespace {

std::size_t SpellingOf(TextView path, bool isFolder) {
  // Bit 0 tells a folder (1) from a file (0): a hash ending in 6 or 7 gives 7 for a folder and 6
  // for a file.
  const std::size_t exact = std::hash<TextView>{}(path) | 1;
  return isFolder ? exact : exact - 1;
}

}  // namespace

std::size_t ClaimedNames::KeyOf(TextView path) const {
  return ignoreCase_ ? std::hash<std::string>{}(CaseFoldedName(path)) : std::hash<TextView>{}(path);
}

ClaimedNames::Claim ClaimedNames::ClaimName(const Text& relative, bool isFolder) {
  const std::size_t cut = LastSeparatorOf(relative);
  const TextView folder = cut == Text::npos ? TextView() : TextView(relative).substr(0, cut);
  if (!lastFolderChecked_ || folder != lastFolder_) {
    lastFolderChecked_ = false;
    if (cut != Text::npos) {
      const Claim above = ClaimFoldersAbove(relative, cut);
      if (above != Claim::Granted) {
        // Marking a refused folder lets InsideLeftOut and later claims skip everything inside it.
        if (isFolder) leftOut_.insert(SpellingOf(relative, true));
        return above;
      }
    }
    lastFolder_ = Text(folder);
    lastFolderChecked_ = true;
  }
  const std::size_t spelling = SpellingOf(relative, isFolder);
  const auto [it, first] = claimed_.emplace(KeyOf(relative), spelling);
  // The same folder named twice is no clash.
  if (first || (isFolder && it->second == spelling)) return Claim::Granted;
  if (isFolder) leftOut_.insert(spelling);
  return Claim::Taken;
}

ClaimedNames::Claim ClaimedNames::ClaimFoldersAbove(const Text& relative, std::size_t end) {
  const TextView path(relative);
  Claim result = Claim::Granted;
  ForEachSeparator(path.substr(0, end + 1), [&](std::size_t i) {
    if (result != Claim::Granted) return;
    const TextView folder = path.substr(0, i);
    const std::size_t spelling = SpellingOf(folder, true);
    if (leftOut_.contains(spelling)) {
      result = Claim::InsideLeftOut;
      return;
    }
    // A folder that an earlier item named with other letter case is the
    // same folder where case is ignored; a file of that name is not.
    const auto [it, first] = claimed_.emplace(KeyOf(folder), spelling);
    // An even spelling means a file already holds this name, so no folder can stand there.
    if (!first && (it->second & 1) == 0) {
      leftOut_.insert(spelling);
      result = Claim::Taken;
    }
  });
  return result;
}

bool ClaimedNames::LeaveOut(const Text& relative) {
  lastFolderChecked_ = false;
  const bool inside = InsideLeftOut(relative);
  // True only when the folder is newly left out and no folder above it already was.
  return leftOut_.insert(SpellingOf(relative, true)).second && !inside;
}

bool ClaimedNames::InsideLeftOut(const Text& relative) const {
  if (leftOut_.empty()) return false;
  const TextView path(relative);
  bool inside = false;
  ForEachSeparator(path, [&](std::size_t i) {
    if (leftOut_.contains(SpellingOf(path.substr(0, i), true))) inside = true;
  });
  return inside;
}

}  // namespace tarnwick
