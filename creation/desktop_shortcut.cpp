/*
 * Places the project folder's desktop shortcut by trying names in turn, from the plain name up to
 * numbered ones. Each try ends in a new shortcut under the first free name, in leaving a shortcut
 * that already points to the same item, or in moving on to the next number.
 */
#include "creation/desktop_shortcut.h"

namespace tarnwick {

// Number 1, or anything below it, keeps the plain name; number 3 gives "name (3)".
Text NumberedShortcutName(const Text& name, int number) {
  return number <= 1 ? name : name + " (" + NumberToText(number) + ")";
}

ShortcutPlacement PlaceShortcut(FileHost& files, ShellHost& shell, const HostText& folder,
                                const Text& name, const HostText& target) {
  ShortcutPlacement placement;
  for (int number = 1; number <= kMaxShortcutNumber; ++number) {
    placement.linkPath = folder + NumberedShortcutName(name, number);
    const std::optional<HostText> present = shell.ShortcutTarget(placement.linkPath);
    // Nothing answers at this name, so it is free to take.
    if (!present) {
      if (shell.CreateShortcut(placement.linkPath, target)) {
        placement.status = ShortcutPlacement::Status::Created;
        return placement;
      }
      // Another program may have taken the name meanwhile: try the next.
      if (shell.ShortcutTarget(placement.linkPath)) continue;
      // The name is still free, yet creation failed: the status stays Failed and the system's
      // reason is kept.
      placement.reason = files.LastErrorMessage();
      return placement;
    }
    // A present item whose target is empty never counts as this folder, so the loop moves on to
    // the next number.
    if (!present->empty() && files.IsSameItem(*present, target)) {
      placement.status = ShortcutPlacement::Status::AlreadyThere;
      return placement;
    }
  }
  // All 99 names are taken by other items; linkPath keeps the last name tried.
  placement.reason =
      "“" + name + "”到“" + NumberedShortcutName(name, kMaxShortcutNumber) + "”都已被占用";
  return placement;
}

}  // namespace tarnwick
