// Host decorators for tests: the real host does the work, except for the
// few operations a test cannot let the system do. A test cannot click a
// modal dialog, must not start a browser, and must not end the test
// program.
#pragma once

#include <atomic>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tests/support/composed_host.h"

namespace tarnwick::testing {

// Hands every operation to another host; a test's host overrides the few
// it changes.
class ForwardingHost : public ComposedHost {
 public:
  explicit ForwardingHost(HostServices& inner) : ComposedHost(inner), inner_(inner) {}

 protected:
  HostServices& inner_;
};

// Thrown by UserStandInHost::TerminateSelf in place of ending the process.
struct TerminationRequested : std::runtime_error {
  TerminationRequested() : std::runtime_error("TerminateSelf") {}
};

// The real host with a stand-in for the user and for the process's end:
// dialogs give the answers set here (a cancel when none is set), browser
// opens and command launches are recorded, and TerminateSelf throws
// TerminationRequested. The program's place can be moved into a folder of
// the test's own.
class UserStandInHost : public ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;

  HostText folderAnswer;                   // PickFolder; empty: cancel
  std::optional<HostText> openFileAnswer;  // PickOpenFile; nothing: cancel
  std::optional<HostText> programDirectory;
  std::optional<HostText> programFileName;
  bool forwardLaunches = false;  // also start the recorded commands
  bool launchFails = false;      // report every launch as failed, starting nothing

  std::vector<HostText> folderTitles;
  std::vector<HostText> folderStarts;  // the initial folder of each PickFolder
  std::vector<OpenFileDialogSetup> openFileSetups;
  std::vector<HostText> browserOpens;
  std::vector<HostText> launches;

  HostText PickFolder(const HostText& title, const HostText& initialFolder) override;
  std::optional<HostText> PickOpenFile(const OpenFileDialogSetup& setup) override;
  bool OpenInBrowser(const HostText& url) override;
  bool LaunchCommand(const HostText& commandLine, bool wait, ShowMode show) override;
  HostText ProgramDirectory() override;
  HostText ProgramFileName() override;
  [[noreturn]] void TerminateSelf() override;
};

// The network as slow as a test wants it: every fetch goes to the inner
// host, and its result is held until Release (fetches started after it
// return at once). A result is held for a minute at most, so that a caller
// waiting for a fetch on the window's own thread shows as a failed check,
// not a hang. Usable from the fetches' worker threads.
class HeldFetchHost final : public ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  Bytes HttpGet(const HostText& url) override;
  void Release() { released_ = true; }

  std::atomic<int> fetches{0};  // started
  std::atomic<int> ended{0};    // returned to their caller

 private:
  std::atomic<bool> released_{false};
};

// The host whose listing of one folder fails, as a folder the user may not
// read does.
class UnreadableFolderHost final : public ForwardingHost {
 public:
  UnreadableFolderHost(HostServices& inner, HostText folder)
      : ForwardingHost(inner), folder_(std::move(folder)) {}
  std::optional<std::vector<DirectoryEntry>> ListDirectory(const HostText& path) override {
    if (path == folder_) return std::nullopt;
    return inner_.ListDirectory(path);
  }

 private:
  HostText folder_;
};

}  // namespace tarnwick::testing
