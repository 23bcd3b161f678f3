// The shell: what the user is asked in the system's dialogs, shell links,
// started programs and the browser. Texts are code page 936 byte strings.
#pragma once

#include <optional>

#include "host/file_host.h"

namespace tarnwick {

// Show mode of a started process.
enum class ShowMode { Hidden = 1, Normal = 2 };

// How the system's open-file dialog is set up by a dialog component.
struct OpenFileDialogSetup {
  HostText title;     // empty: the system's default title
  HostText filter;    // "description|pattern|..." pairs; empty: all files
  HostText fileName;  // pre-filled file name
  // The folder shown first when the file name names none; empty: the
  // system's choice (often the current directory).
  HostText initialFolder;
};

class ShellHost {
 public:
  virtual ~ShellHost() = default;

  // Modal folder browser with an edit field, opened at `initialFolder` when
  // that names a folder (empty: where the system opens it); the chosen
  // folder, empty on cancel or when there is no way to ask. A full path
  // typed into the field, or a name (inside the selected folder), is the
  // folder chosen. No trailing backslash except at a drive root.
  virtual HostText PickFolder(const HostText& title, const HostText& initialFolder) = 0;
  // Modal open-file dialog; the chosen path, or nothing on cancel.
  virtual std::optional<HostText> PickOpenFile(const OpenFileDialogSetup& setup) = 0;
  // Hands the URL to the system's "open" action.
  virtual bool OpenInBrowser(const HostText& url) = 0;
  // Starts a process from a command line; returns once it is idle for input
  // or after 1000 ms (or when it has ended, if `wait`).
  virtual bool LaunchCommand(const HostText& commandLine, bool wait, ShowMode show) = 0;
  // A shell link to `target` at `linkPath`, plus ".lnk" unless it ends with
  // that already (the link file). Fails when anything is at the link file
  // already: nothing, not even a link, is replaced.
  virtual bool CreateShortcut(const HostText& linkPath, const HostText& target) = 0;
  // What is at the link file of `linkPath` (named as CreateShortcut names
  // it): nothing when nothing is there; the path a shell link there points
  // to; the empty text for anything else (a user's file, a folder, a link
  // to no file or folder, a link that cannot be read).
  virtual std::optional<HostText> ShortcutTarget(const HostText& linkPath) = 0;
};

}  // namespace tarnwick
