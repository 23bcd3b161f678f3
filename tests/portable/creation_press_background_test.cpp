// The create button of a window whose file server is slow: the run's file
// steps go to a worker, so the window's thread never waits for the server;
// the run ends on the window's thread, a second press while it runs starts
// nothing, and closing the window waits for what is being made.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/naming/name_check.h"
#include "settings/control_states.h"
#include "tests/support/folder_tree.h"
#include "tests/support/memory_window.h"
#include "tests/support/slow_share_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "ui/background_work.h"
#include "ui/main_window_description.h"
#include "ui/window_commands.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::SlowShareHost;
using testing::TempDir;

constexpr char kCreateButton[] = "按钮1";
constexpr char kFolderName[] = "2304BJ北京某项目";

class CreationPressBackgroundTest : public ::testing::Test {
 protected:
  CreationPressBackgroundTest() {
    commands_.Listen();
    commands_.AskFileSystemThrough(work_);
    window_.SetEditText(kOutputDirectoryBox, output_.path());
    window_.SetEditText(kCityBox, "北京");
    window_.SetEditText(kProjectNameBox, "某项目");
  }

  // Runs finished continuations, as the woken window's thread does, until
  // none is left; false when one did not come within a generous bound.
  bool DeliverAll() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (work_.Pending() > 0) {
      if (std::chrono::steady_clock::now() > limit) return false;
      if (work_.DeliverFinished() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  bool FolderMade() const {
    return std::filesystem::is_directory(testing::FsPath(output_.Join(kFolderName)));
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir output_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  // Records the file manager's start instead of starting it.
  testing::UserStandInHost standIn_{*real_};
  SlowShareHost host_{standIn_};
  MemoryWindow window_{MainWindowDescription(), CalendarDate{2023, 4, 1}};
  MainWindowCommands commands_{window_, host_};
  BackgroundWork work_{[] {}};  // goes before the commands that use it
};

TEST_F(CreationPressBackgroundTest, ThePressWaitsForTheServerOnlyOffTheWindowsThread) {
  window_.Click(kCreateButton);
  // The server has not answered: the window's thread went on without it.
  EXPECT_EQ(host_.CallsOnWindowThread(), 0);
  EXPECT_FALSE(window_.IsDestroyed());
  EXPECT_FALSE(FolderMade());
  // A second press while the first runs starts no second run.
  window_.Click(kCreateButton);

  host_.Open();
  ASSERT_TRUE(DeliverAll());
  EXPECT_TRUE(FolderMade());
  EXPECT_TRUE(window_.IsDestroyed());
  EXPECT_EQ(window_.Messages(), std::vector<Text>());
  EXPECT_EQ(standIn_.launches.size(), 1u) << "one run, one file manager";
  EXPECT_EQ(testing::TreeOf(testing::FsPath(output_.path())).count(Text(kFolderName) + "/"), 1u);
}

TEST_F(CreationPressBackgroundTest, ARefusalIsToldOnTheWindowsThreadAndThePressWorksAgain) {
  window_.SetEditText(kProjectNameBox, "");
  window_.Click(kCreateButton);
  host_.Open();
  ASSERT_TRUE(DeliverAll());
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_FALSE(window_.IsDestroyed());

  window_.SetEditText(kProjectNameBox, "某项目");
  window_.Click(kCreateButton);
  ASSERT_TRUE(DeliverAll());
  EXPECT_TRUE(FolderMade());
  EXPECT_TRUE(window_.IsDestroyed());
}

// While a press makes its project, the window's events (a message box of
// the run's notes coming and going) leave the name line alone: checked
// then, it would call the folder being made one that was there already.
// When a refused run has ended, the line follows the inputs again.
TEST_F(CreationPressBackgroundTest, TheNameLineWaitsForTheRunToEnd) {
  window_.SetEditText(kProjectNameBox, "");
  window_.Click(kCreateButton);
  const Text shown = window_.LabelText(kNameLine);
  const int pending = work_.Pending();
  window_.SetEditText(kCityBox, "上海");
  EXPECT_EQ(window_.LabelText(kNameLine), shown);
  EXPECT_EQ(work_.Pending(), pending) << "no check started while the run runs";

  host_.Open();
  ASSERT_TRUE(DeliverAll());
  EXPECT_EQ(window_.LabelText(kNameLine), kMissingProjectNameMessage) << "followed after the run";
}

// Reset and import restart the program: not while a run makes a project.
TEST_F(CreationPressBackgroundTest, NoRestartWhileARunRuns) {
  int restarts = 0;
  commands_.SetHandler(Command::ResetSettings, [&] { ++restarts; });
  commands_.SetHandler(Command::ImportSettings, [&] { ++restarts; });
  window_.Click(kCreateButton);
  window_.Click("更多设置1");  // 重置
  window_.Click("更多设置2");  // 导入配置
  EXPECT_EQ(restarts, 0);
  host_.Open();
  ASSERT_TRUE(DeliverAll());
  EXPECT_TRUE(FolderMade());
}

// A server that is slow to make folders, and says when it starts to.
class SlowFolderHost : public SlowShareHost {
 public:
  using SlowShareHost::SlowShareHost;
  bool MakeDirectory(const HostText& path) override {
    making_ = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return SlowShareHost::MakeDirectory(path);
  }
  std::atomic<bool> making_ = false;
};

// The user closes the window while the folder is being made: the close
// waits until the making has ended, and the run tells nothing afterwards.
TEST_F(CreationPressBackgroundTest, ClosingWaitsForWhatIsBeingMade) {
  SlowFolderHost host(standIn_);
  MainWindowCommands commands(window_, host);
  BackgroundWork work([] {});
  commands.Listen();
  commands.AskFileSystemThrough(work);
  window_.SetEditText(kCityBox, "北京");  // tracked by these commands now
  window_.SetEditText(kProjectNameBox, "某项目");
  host.Open();
  window_.Click(kCreateButton);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!host.making_ && std::chrono::steady_clock::now() < limit) {
    work.DeliverFinished();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(host.making_);
  window_.Raise({}, ControlEvent::WindowCanBeClosed);
  EXPECT_TRUE(FolderMade());
  while (work.Pending() > 0 && std::chrono::steady_clock::now() < limit) {
    if (work.DeliverFinished() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(window_.IsDestroyed()) << "the run left the window to its close";
  EXPECT_EQ(window_.Messages(), std::vector<Text>());
}

}  // namespace
}  // namespace tarnwick
