// The system around the program: the user's special folders, the
// program's own place, the user's and the computer's names, and the
// process's end. Texts are code page 936 byte strings.
#pragma once

#include "host/file_host.h"

namespace tarnwick {

enum class SpecialFolder { Documents = 1, Desktop = 3 };

class SystemHost {
 public:
  virtual ~SystemHost() = default;

  // The folder's path ending in a backslash; empty when it cannot be found.
  virtual HostText SpecialFolderPath(SpecialFolder folder) = 0;
  // The program's directory (no trailing backslash) and file name.
  virtual HostText ProgramDirectory() = 0;
  virtual HostText ProgramFileName() = 0;
  // Ends the process at once with exit code 0; no window events run.
  [[noreturn]] virtual void TerminateSelf() = 0;
  // The logon name of the user and the computer's name; empty when unknown.
  virtual HostText UserName() = 0;
  virtual HostText ComputerName() = 0;
};

}  // namespace tarnwick
