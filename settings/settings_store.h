// The settings file store: values read from and stored into the program's
// INI file (settings/ini_document.h) through the file host. A store reads
// the file under its lock, sets the values and replaces the file
// atomically, so that readers and other stores, in this process or
// another, see the old or the new file, never a part, and no value stored
// meanwhile by another is lost.
#pragma once

#include <string>
#include <vector>

#include "host/file_host.h"
#include "settings/ini_document.h"

namespace tarnwick {

// One value for a store of several values at once.
struct IniEntry {
  HostText section;
  HostText key;
  HostText value;
};

// How a store of several settings values ended. Nothing is changed unless
// it ends Written.
enum class IniWriteOutcome {
  Written,
  NotLocked,       // the file's lock could not be had (or its folder is missing)
  FileUnreadable,  // something is at the path that cannot be read: a folder, no access
  FileTooLarge,    // the file there is larger than the store reads (kIniFileLimit)
  ResultTooLarge,  // the file would grow larger than the store reads
  NotReplaced,     // the new file could not be written or put in place
};

// A settings file read whole, or why it was not.
struct IniFileContent {
  enum class Status {
    Read,        // `bytes` holds the file
    Missing,     // no file there (reads as an empty file)
    TooLarge,    // larger than kIniFileLimit; not read
    Unreadable,  // something is there that cannot be read (a folder, no access)
  };
  Status status = Status::Missing;
  std::string bytes;
};

// Reads at most kIniFileLimit bytes of the file; a larger file is not read.
IniFileContent ReadIniFile(FileHost& files, const HostText& path);

// A settings value: blanks and one pair of enclosing quotes removed, at
// most kIniValueLimit bytes, empty when the file, section or key is
// missing, a name is empty or the file is larger than the store reads.
HostText IniRead(FileHost& files, const HostText& file, const HostText& section,
                 const HostText& key);

// Stores the value on one line under the key, creating file and section;
// the file is replaced atomically, under its lock (see the batch below).
bool IniWrite(FileHost& files, const HostText& file, const HostText& section, const HostText& key,
              const HostText& value);

// Stores several values at once: under the file's lock the file is read
// once, every value set as the single IniWrite sets it, and the file
// replaced once, atomically; stale temporary files beside it are removed
// first. Entries with an empty section or key are skipped.
IniWriteOutcome IniWrite(FileHost& files, const HostText& file,
                         const std::vector<IniEntry>& entries);

}  // namespace tarnwick
