/*
 * Carries out the test hosts. UserStandInHost records each dialog, browser and launch request and
 * answers from fields the test sets, turning to the inner host only for forwarded launches and
 * unset program paths. HeldFetchHost performs each fetch through the inner host at once but keeps
 * the result back until Release or a time cap.
 */
#include "tests/support/forwarding_host.h"

#include <chrono>
#include <thread>

namespace tarnwick::testing {

HostText UserStandInHost::PickFolder(const HostText& title, const HostText& initialFolder) {
  folderTitles.push_back(title);
  folderStarts.push_back(initialFolder);
  return folderAnswer;
}

std::optional<HostText> UserStandInHost::PickOpenFile(const OpenFileDialogSetup& setup) {
  openFileSetups.push_back(setup);
  return openFileAnswer;
}

bool UserStandInHost::OpenInBrowser(const HostText& url) {
  browserOpens.push_back(url);
  return true;
}

// The launch is recorded before anything else, so a test sees it even when launchFails makes it
// fail. Without forwardLaunches it reports success and starts nothing.
bool UserStandInHost::LaunchCommand(const HostText& commandLine, bool wait, ShowMode show) {
  launches.push_back(commandLine);
  if (launchFails) return false;
  return forwardLaunches ? inner_.LaunchCommand(commandLine, wait, show) : true;
}

HostText UserStandInHost::ProgramDirectory() {
  return programDirectory ? *programDirectory : inner_.ProgramDirectory();
}

HostText UserStandInHost::ProgramFileName() {
  return programFileName ? *programFileName : inner_.ProgramFileName();
}

// The test can catch this and carry on where the real host would end the process.
void UserStandInHost::TerminateSelf() { throw TerminationRequested(); }

// fetches grows when a fetch starts and ended only after the hold, so a test can tell a held fetch
// (fetches greater than ended) from one already returned.
Bytes HeldFetchHost::HttpGet(const HostText& url) {
  ++fetches;
  Bytes result = inner_.HttpGet(url);
  // Sleeps, not a timed wait on the library's clock: such waits have been
  // seen to spin under Wine.
  for (int tick = 0; tick < 6000 && !released_; ++tick) {
    // 6000 ticks of 10 ms cap the hold at 60 seconds; after Release the wait ends within one tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ++ended;
  return result;
}

}  // namespace tarnwick::testing
