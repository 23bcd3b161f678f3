// Creating a directory together with every missing directory above it, for
// the target of an extraction and the folders its entries need.
#pragma once

#include <unordered_map>

#include "core/text/text.h"
#include "host/file_host.h"

namespace tarnwick {

class DirectoryChain {
 public:
  explicit DirectoryChain(FileHost& host) : host_(host) {}

  // Creates `path` (a Windows path; "\" and "/" both separate) and every
  // missing directory above it, outermost first. A directory that exists
  // counts as created; the path's root (RootLengthOf: a drive, "\", the
  // "\\server\share" of a UNC path) is taken as existing. True when all of
  // them are directories.
  bool MakeAll(const Text& path);

  // How many directories this chain has created so far.
  int created() const { return created_; }
  // Whether the last MakeAll that worked found its directory made by this
  // chain (now or earlier), not there before.
  bool lastMade() const { return lastMade_; }
  // The directory that the last failed MakeAll could not create.
  const Text& failedPath() const { return failedPath_; }

 private:
  // Whether `path` is a directory now; `parentMade`: its parent was made
  // by this chain, so `path` cannot be there yet and is made without a look.
  bool MakeOne(const Text& path, bool parentMade, bool& made);

  FileHost& host_;
  // Directories seen to exist (true: made by this chain), so that the
  // entries of one folder cost one look at the file system, not one each.
  // Forgotten when it grows large, so that memory does not grow with the
  // archive.
  std::unordered_map<Text, bool> known_;
  int created_ = 0;
  bool lastMade_ = false;
  Text failedPath_;
};

}  // namespace tarnwick
