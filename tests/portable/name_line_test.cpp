// The name line on the in-memory main window, driven as a user would: it
// shows what the create button would make after every change of an input,
// and why the run would refuse, from the creation run's own plan.
#include "ui/name_line.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/naming/name_check.h"
#include "creation/creation_run_texts.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/memory_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "ui/main_window_description.h"
#include "ui/window_commands.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::TempDir;

class NameLineTest : public ::testing::Test {
 protected:
  NameLineTest() { commands_.Listen(); }

  // The inputs of a typical run, typed in.
  void FillIn() {
    window_.SetEditText(kOutputDirectoryBox, work_.path());
    window_.SetEditText(kCityBox, "北京");
    window_.SetEditText(kProjectNameBox, "某项目");
  }
  Text Line() const { return window_.LabelText(kNameLine); }
  Text NewFolder(const Text& name) const { return kNameLineNewFolder + name; }

  TempDir documents_;
  TempDir work_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), documents_.path());
  MemoryWindow window_{MainWindowDescription(), CalendarDate{2023, 4, 1}};
  MainWindowCommands commands_{window_, *host_};
};

TEST_F(NameLineTest, ShowsTheFolderTheRunWouldMakeWithItsPathAsToolTip) {
  FillIn();
  EXPECT_EQ(Line(), NewFolder("2304BJ北京某项目"));
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));
  EXPECT_EQ(window_.ToolTip(kNameLine), work_.JoinNatively("2304BJ北京某项目"));
}

struct InputChange {
  const char* input;
  std::function<void(MemoryWindow&)> change;
  const char* folderName;
};

class NameLineChangeTest : public NameLineTest,
                           public ::testing::WithParamInterface<InputChange> {};

TEST_P(NameLineChangeTest, FollowsEveryChangeOfAnInput) {
  FillIn();
  GetParam().change(window_);
  EXPECT_EQ(Line(), NewFolder(GetParam().folderName));
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NameLineChangeTest,
    ::testing::Values(
        InputChange{"Date",
                    [](MemoryWindow& w) {
                      w.PickDate(kDatePicker, {2024, 11, 6});
                    },
                    "2411BJ北京某项目"},
        InputChange{"City", [](MemoryWindow& w) { w.SetEditText(kCityBox, "上海"); },
                    "2304SH上海某项目"},
        InputChange{"Project", [](MemoryWindow& w) { w.SetEditText(kProjectNameBox, "新馆"); },
                    "2304BJ北京新馆"},
        InputChange{"DateFormat", [](MemoryWindow& w) { w.PickItem(kDateFormatBox, 5); },
                    "2023-0401BJ北京某项目"},
        InputChange{"Slot", [](MemoryWindow& w) { w.PickItem(kSlotBoxes[3], 8); }, "2304BJ北京"},
        InputChange{"Separator", [](MemoryWindow& w) { w.SetEditText(kSeparatorBox, "_"); },
                    "2304_BJ_北京_某项目"},
        InputChange{"CustomText",
                    [](MemoryWindow& w) {
                      w.PickItem(kSlotBoxes[4], 6);
                      w.SetEditText(kCustomCharactersBox, "改");
                    },
                    "2304BJ北京某项目改"},
        InputChange{"Client",
                    [](MemoryWindow& w) {
                      w.PickItem(kSlotBoxes[4], 3);
                      w.TypeComboText(kClientBox, "甲方A");
                    },
                    "2304BJ北京某项目甲方A"},
        InputChange{"Discipline",
                    [](MemoryWindow& w) {
                      w.PickItem(kSlotBoxes[5], 4);
                      w.TypeComboText(kDisciplineBox, "室内");
                    },
                    "2304BJ北京某项目室内"}),
    [](const auto& info) { return std::string(info.param.input); });

TEST_F(NameLineTest, OutputFolderChangesThePath) {
  FillIn();
  window_.SetEditText(kOutputDirectoryBox, work_.Join("子"));
  EXPECT_EQ(window_.ToolTip(kNameLine), work_.Join("子\\2304BJ北京某项目"));
}

TEST_F(NameLineTest, SaysInRedWhyTheRunWouldRefuse) {
  window_.SetEditText(kCityBox, "北京");
  // What is not given yet is asked for, not in red: the window says it
  // from its start, before anything is typed.
  EXPECT_EQ(Line(), kMissingOutputDirectoryMessage);
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));
  window_.SetEditText(kOutputDirectoryBox, work_.path());
  // The first start's slots hold the project name; the city may stay empty.
  EXPECT_EQ(Line(), kMissingProjectNameMessage);
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));
  window_.SetEditText(kProjectNameBox, "\xA1\xA1 ");
  EXPECT_EQ(Line(), kMissingProjectNameMessage) << "blanks are no name";
  window_.SetEditText(kCityBox, "");
  window_.SetEditText(kProjectNameBox, "某项目");
  EXPECT_EQ(Line(), NewFolder("2304某项目"));
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));
  window_.SetEditText(kProjectNameBox, "");
  window_.SetEditText(kCityBox, "北京");
  for (const char* slot : kSlotBoxes) window_.PickItem(slot, 8);
  EXPECT_EQ(Line(), kEmptyFolderNameMessage);
  EXPECT_TRUE(window_.IsLabelRed(kNameLine));
  EXPECT_EQ(window_.ToolTip(kNameLine), kEmptyFolderNameMessage) << "the whole reason";
  window_.PickItem(kSlotBoxes[0], 1);
  EXPECT_EQ(Line(), NewFolder("北京"));
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));
}

// The line is the run's plan: whatever the run would refuse, it says.
TEST_F(NameLineTest, LineIsThePlansRefusalOrName) {
  FillIn();
  const CreationPlan plan = PlanCreation(window_, "北京", "某项目");
  EXPECT_EQ(NameLineOf(plan, false),
            (NameLineView{NewFolder(plan.folderName), false, plan.folderPath}));
  CreationPlan refused = plan;
  refused.refusal = "不能创建。";
  EXPECT_EQ(NameLineOf(refused, false), (NameLineView{"不能创建。", true, "不能创建。"}));
}

// A similar project comes first and the note on the folder's number format
// last, so that a note filling both lines cannot push the warning out of
// view; the tool tip holds everything.
TEST_F(NameLineTest, ASimilarProjectComesBeforeTheFormatNote) {
  FillIn();
  CreationPlan plan = PlanCreation(window_, "北京", "某项目");
  plan.similar = {"2511BJ北京某项目"};
  plan.number.formatFromFolder = true;
  plan.number.format = "{年年年年}-{序号3}";
  plan.number.settingsFormat = "{年年}{序号2}";
  const Text note = FolderFormatRemark(plan.number);
  ASSERT_FALSE(note.empty());
  const NameLineView view = NameLineOf(plan, false);
  EXPECT_EQ(view.text, "已有同名项目：2511BJ北京某项目\n" + NewFolder(plan.folderName) + note);
  EXPECT_EQ(view.toolTip, plan.folderPath + "\n" + note + "\n已有同名项目：2511BJ北京某项目");
  EXPECT_FALSE(view.red);
}

// What stands where the folder would go refuses the run as well; the line
// says so before the press, in the run's words.
TEST_F(NameLineTest, SaysInRedWhatStandsWhereTheFolderWouldGo) {
  testing::WriteTestFile(work_.Join("2304BJ北京某项目"), "a file of the user");
  FillIn();
  EXPECT_EQ(Line().rfind("生成路径中已有同名的文件", 0), 0u) << Line();
  EXPECT_TRUE(window_.IsLabelRed(kNameLine));

  const Text templateFolder = work_.Join("模板");
  ASSERT_TRUE(host_->MakeDirectory(templateFolder));
  window_.SetEditText(kTemplateBox, templateFolder);
  window_.SetEditText(kOutputDirectoryBox, work_.Join("资料\\..\\模板\\项目"));
  EXPECT_EQ(Line(), TemplateHoldsFolderMessage(templateFolder));
  EXPECT_TRUE(window_.IsLabelRed(kNameLine));

  window_.SetEditText(kOutputDirectoryBox, work_.Join("项目"));
  EXPECT_EQ(Line(), NewFolder("2304BJ北京某项目"));
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));
}

// A template that cannot serve refuses the run before anything is made; the
// line says so in red, in the run's words, while the box holds it.
TEST_F(NameLineTest, SaysInRedWhyTheTemplateCannotServe) {
  FillIn();
  const Text notAnArchive = documents_.Join("说明.zip");
  testing::WriteTestFile(notAnArchive, "not an archive");
  const Text folder = documents_.Join("模板文件夹");
  ASSERT_TRUE(host_->MakeDirectory(folder));
  struct Case {
    Text templatePath;
    const char* lineStart;
  };
  const Case cases[] = {
      {documents_.Join("没有的模板.zip"), "找不到模板文件："},
      {notAnArchive, "模板文件不是 ZIP 压缩包或已损坏："},
  };
  for (const Case& c : cases) {
    window_.SetEditText(kTemplateBox, c.templatePath);
    EXPECT_EQ(Line().rfind(c.lineStart, 0), 0u) << Line();
    EXPECT_TRUE(window_.IsLabelRed(kNameLine)) << c.templatePath;
  }

  window_.SetEditText(kTemplateBox, folder);
  EXPECT_EQ(Line(), NewFolder("2304BJ北京某项目"));
  testing::UnreadableFolderHost unreadable(*host_, folder);
  UpdateNameLine(window_, unreadable, "北京", "某项目");
  EXPECT_EQ(Line().rfind("无法读取模板文件夹：", 0), 0u) << Line();
  EXPECT_TRUE(window_.IsLabelRed(kNameLine));
}

TEST_F(NameLineTest, AnExistingFolderIsOnlyFilledUp) {
  ASSERT_TRUE(host_->MakeDirectory(work_.Join("2304BJ北京某项目")));
  FillIn();
  EXPECT_EQ(Line(), kNameLineExistingFolder + Text("2304BJ北京某项目"));
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));
}

TEST_F(NameLineTest, ShownAfterPreparingAndNeverStored) {
  window_.Raise({}, ControlEvent::WindowCreated);
  EXPECT_EQ(Line(), kMissingOutputDirectoryMessage) << "a first start has no output folder";
  FillIn();
  window_.RequestClose();
  const std::optional<Bytes> settings = host_->ReadFileBytes(documents_.Join("QKVA.ini"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->find(kNameLine), Bytes::npos);
  EXPECT_EQ(settings->find("2304BJ"), Bytes::npos);
}

}  // namespace
}  // namespace tarnwick
