// The names a template fill has given out in its target, so that no two
// items of a template ever land on one name there. Fields can make two
// names equal ("{项目名称}-进度表.xlsx" and "某项目-进度表.xlsx" for the
// project 某项目), and on a file system that ignores letter case two
// names that differ only in case are one. The first item keeps the name;
// every later one is left out and reported, whatever kind of template
// (an archive or a folder) it comes from.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "core/text/text.h"

namespace tarnwick {

class ClaimedNames {
 public:
  // `ignoreCase`: the target's file system takes names that differ only
  // in letter case as one (see name_case.h).
  explicit ClaimedNames(bool ignoreCase) : ignoreCase_(ignoreCase) {}

  enum class Claim {
    // The first item of this name, or the same folder named again: it is
    // made.
    Granted,
    // An earlier item has this name, or a folder above it is a file of
    // the template: the item is left out and reported.
    Taken,
    // The item lies in a folder that was left out: it goes with it and is
    // not reported on its own.
    InsideLeftOut,
  };

  // Claims `relative` (below the target, "\" between names, after fields)
  // for a folder or a file, together with every folder above it. The names
  // are kept as hashes, 16 bytes a name.
  Claim ClaimName(const Text& relative, bool isFolder);

  // Records a folder that is left out for another reason (nested too
  // deep, for one), so that what lies in it goes too. False when it lies
  // in a folder left out already, or was left out before: it is not
  // reported on its own then.
  bool LeaveOut(const Text& relative);
  // Whether a folder above `relative` was left out.
  bool InsideLeftOut(const Text& relative) const;

 private:
  std::size_t KeyOf(TextView path) const;
  // Claims the folders above `relative` (up to `end`).
  Claim ClaimFoldersAbove(const Text& relative, std::size_t end);

  const bool ignoreCase_;
  // Name (case-folded where case is ignored) -> spelling and kind: odd for
  // a folder, even for a file.
  std::unordered_map<std::size_t, std::size_t> claimed_;
  // The spellings of folders left out.
  std::unordered_set<std::size_t> leftOut_;
  // The folder above the last item granted: its items share the checks of
  // the folders above them.
  Text lastFolder_;
  bool lastFolderChecked_ = false;
};

}  // namespace tarnwick
