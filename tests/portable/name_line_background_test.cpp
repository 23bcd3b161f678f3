// The name line of a window whose file server is slow: an event shows what
// the window alone tells at once and leaves every question to the file
// system to a worker thread; the line follows when the answer comes back,
// for the inputs as they stand.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/memory_window.h"
#include "tests/support/slow_share_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "ui/background_work.h"
#include "ui/main_window_description.h"
#include "ui/name_line.h"
#include "ui/window_commands.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::SlowShareHost;
using testing::TempDir;

class NameLineBackgroundTest : public ::testing::Test {
 protected:
  NameLineBackgroundTest() {
    commands_.Listen();
    commands_.AskFileSystemThrough(work_);
  }

  void FillIn() {
    window_.SetEditText(kOutputDirectoryBox, output_.path());
    window_.SetEditText(kCityBox, "北京");
    window_.SetEditText(kProjectNameBox, "某项目");
  }
  Text Line() const { return window_.LabelText(kNameLine); }

  // Runs the next finished check's continuation, as the woken window's
  // thread does; false when none finished within a generous bound.
  bool DeliverNext() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
      if (work_.DeliverFinished() > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void DeliverAll() {
    while (work_.Pending() > 0 && DeliverNext()) {
    }
  }

  TempDir documents_;
  TempDir output_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), documents_.path());
  SlowShareHost host_{*real_};
  MemoryWindow window_{MainWindowDescription(), CalendarDate{2023, 4, 1}};
  MainWindowCommands commands_{window_, host_};
  BackgroundWork work_{[] {}};  // goes before the commands whose line it feeds
};

TEST_F(NameLineBackgroundTest, TypingAsksTheFileSystemOnlyOffTheWindowsThread) {
  ASSERT_TRUE(real_->MakeDirectory(output_.Join("2304BJ北京某项目")));
  FillIn();
  EXPECT_EQ(host_.CallsOnWindowThread(), 0);
  EXPECT_EQ(Line(), "2304BJ北京某项目") << "the composed name, at once";
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));
  EXPECT_EQ(window_.ToolTip(kNameLine), output_.JoinNatively("2304BJ北京某项目"));

  host_.Open();
  DeliverAll();
  EXPECT_EQ(host_.CallsOnWindowThread(), 0);
  EXPECT_GT(host_.CallsOnWorkers(), 0);
  EXPECT_EQ(Line(), kNameLineExistingFolder + Text("2304BJ北京某项目"));
}

TEST_F(NameLineBackgroundTest, ARefusedNameIsShownInRedAtOnce) {
  FillIn();
  window_.SetEditText(kProjectNameBox, "a/b");
  EXPECT_EQ(host_.CallsOnWindowThread(), 0);
  EXPECT_TRUE(window_.IsLabelRed(kNameLine));
  const Text refusal = Line();
  EXPECT_FALSE(refusal.empty());

  host_.Open();
  DeliverAll();
  EXPECT_TRUE(window_.IsLabelRed(kNameLine));
  EXPECT_EQ(Line(), refusal);
}

// Fast typing on a slow share: one check runs; the events during it start
// no other, and its result, for inputs that have changed since, is never
// shown. When it ends, one more check runs with the inputs as they stand.
TEST_F(NameLineBackgroundTest, ChecksOneAtATimeAndShowsOnlyTheLatestInputs) {
  FillIn();
  for (const char* name : {"某", "某项", "某项目二"}) window_.SetEditText(kProjectNameBox, name);
  EXPECT_EQ(work_.Pending(), 1);
  EXPECT_EQ(Line(), "2304BJ北京某项目二");

  host_.Open();
  ASSERT_TRUE(DeliverNext());
  EXPECT_EQ(Line(), "2304BJ北京某项目二") << "the stale result is dropped";
  EXPECT_EQ(work_.Pending(), 1) << "one more check, for the latest inputs";
  ASSERT_TRUE(DeliverNext());
  EXPECT_EQ(work_.Pending(), 0);
  EXPECT_EQ(Line(), kNameLineNewFolder + Text("2304BJ北京某项目二"));
  EXPECT_EQ(host_.CallsOnWindowThread(), 0);
}

TEST_F(NameLineBackgroundTest, ACheckEndingAfterTheWindowIsGoneShowsNothing) {
  FillIn();
  const Text shown = Line();
  window_.Destroy();
  host_.Open();
  DeliverAll();
  EXPECT_EQ(Line(), shown);
  EXPECT_EQ(work_.Pending(), 0) << "and starts no other";
}

// A start folder that was not taken is told on the line: the check still
// out does not overwrite it; the next change of an input does.
TEST_F(NameLineBackgroundTest, AMessageToldOnTheLineStaysUntilAnInputChanges) {
  FillIn();
  window_.SetLabelText(kNameLine, "启动时给出的文件夹不存在", true);
  commands_.KeepNameLine();
  host_.Open();
  DeliverAll();
  EXPECT_EQ(Line(), "启动时给出的文件夹不存在");

  window_.SetEditText(kCityBox, "上海");
  DeliverAll();
  EXPECT_EQ(Line(), kNameLineNewFolder + Text("2304SH上海某项目"));
}

}  // namespace
}  // namespace tarnwick
