// A program the POSIX host starts gets its standard streams and nothing
// else of the host's: not the files and locks the host holds open at that
// moment (a lock inherited would outlive its release), nor the /dev/null
// that a detached program's streams are copies of.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "host/code_page.h"
#include "host/posix/posix_host.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using testing::TempDir;

// The descriptors of this process without close-on-exec: what whoever
// started the test program handed down, which every program started from
// here inherits whatever the host does.
std::set<int> InheritableDescriptors() {
  std::set<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) == 0) found.insert(fd);
  }
  return found;
}

// The descriptors and their targets in a listing of `ls -l /proc/self/fd`
// ("lrwx------ 1 user group 64 Jan 1 00:00 3 -> /dev/null").
std::map<int, std::string> DescriptorsIn(const std::string& listing) {
  std::map<int, std::string> descriptors;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const std::size_t number = line.rfind(' ', arrow - 1) + 1;
    descriptors[std::stoi(line.substr(number, arrow - number))] = line.substr(arrow + 4);
  }
  return descriptors;
}

bool IsListingOwnFolder(const std::string& target) {
  return target.starts_with("/proc/") && target.ends_with("/fd");
}

TEST(PosixLaunchedDescriptorsTest, AStartedProgramInheritsOnlyItsStandardStreams) {
  const std::set<int> handedDown = InheritableDescriptors();
  TempDir work;
  PosixHost host(PosixHostFolders{NativePathOf(work.path()), NativePathOf(work.path())});

  // What the host holds open while it starts the program.
  testing::WriteTestFile(work.Join("模板.txt"), "x");
  const auto reading = host.OpenForReading(work.Join("模板.txt"));
  const auto writing = host.CreateForWriting(work.Join("写入.txt"));
  const auto lock = host.LockExclusively(work.Join("设置.ini"), 1000);
  const LockedAppendResult appending = host.OpenLockedForAppending(work.Join("项目台账.csv"), 1000);
  ASSERT_TRUE(reading && writing && lock && appending.file);

  struct Case {
    const char* label;
    bool wait;
  };
  for (const Case& c : {Case{"waited for", true}, Case{"detached", false}}) {
    SCOPED_TRACE(c.label);
    const HostText listing = work.Join(std::string("fd-") + (c.wait ? "waited" : "detached"));
    const std::string native = NativePathOf(listing).utf8;
    const HostText inShell = HostTextOf(NativePathOf(listing));
    // Renamed once whole, for the detached program that nobody waits for.
    ASSERT_TRUE(host.LaunchCommand("ls -l /proc/self/fd > '" + inShell + ".part' && mv '" +
                                       inShell + ".part' '" + inShell + "'",
                                   c.wait, ShowMode::Hidden));
    for (int i = 0; i < 200 && !std::filesystem::exists(native); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(std::filesystem::exists(native)) << "the program left no listing";

    const std::map<int, std::string> descriptors = DescriptorsIn(testing::ReadTestFile(listing));
    ASSERT_TRUE(descriptors.contains(1)) << "its output is the listing";
    if (!c.wait) {
      EXPECT_EQ(descriptors.count(0) ? descriptors.at(0) : "", "/dev/null");
      EXPECT_EQ(descriptors.count(2) ? descriptors.at(2) : "", "/dev/null");
    }
    for (const auto& [fd, target] : descriptors) {
      if (fd <= 2 || handedDown.contains(fd) || IsListingOwnFolder(target)) continue;
      ADD_FAILURE() << "the program inherited descriptor " << fd << " -> " << target;
    }
  }
}

}  // namespace
}  // namespace tarnwick
