// The window commands on the in-memory main window, driven through its
// events as the user would, with the real host and a stand-in for the user
// at the dialogs; settings go to a Documents folder of the test's own.
#include "ui/window_commands.h"

#include <gtest/gtest.h>

#include "settings/control_states.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/memory_window.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::ReadTestFile;
using testing::TempDir;
using testing::UserStandInHost;
using testing::WriteTestFile;

// Each test gets its own Documents, Desktop and work folders. real_ is declared before host_,
// which wraps it, and window_ before commands_, which binds to both, so the members initialize in
// dependency order.
class WindowCommandsTest : public ::testing::Test {
 protected:
  // Listen hooks the commands to the window's events. Tests raise events only after construction,
  // so every event reaches the commands.
  WindowCommandsTest() { commands_.Listen(); }

  // The settings file lives in the test's own Documents folder, so tests can read it and plant it
  // there.
  Text SettingsPath() const { return documents_.Join("QKVA.ini"); }
  // The settings file as one text, for looking for lines in it.
  Text SettingsFile() const { return ReadTestFile(SettingsPath()); }
  std::vector<Text> ItemsOf(TextView box) const {
    std::vector<Text> items;
    // Items in index order, as the list holds them.
    for (int i = 0; i < window_.ItemCount(box); ++i) items.push_back(window_.ItemText(box, i));
    return items;
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  UserStandInHost host_{*real_};
  // A fixed date keeps the names of the folders that creation builds predictable.
  MemoryWindow window_{MainWindowDescription(), CalendarDate{2023, 4, 1}};
  MainWindowCommands commands_{window_, host_};
};

TEST_F(WindowCommandsTest, PanelButtonTogglesWidthAndCaption) {
  window_.SetWidth(kCollapsedWidth);
  window_.Click(kSettingsPanelButton);
  EXPECT_EQ(window_.Width(), 1000);
  EXPECT_EQ(window_.Caption(kSettingsPanelButton), "设置<<");
  window_.Click(kSettingsPanelButton);
  EXPECT_EQ(window_.Width(), 380);
  EXPECT_EQ(window_.Caption(kSettingsPanelButton), "设置>>");
}

TEST_F(WindowCommandsTest, AnyWidthButTheCollapsedOneCollapses) {
  // Only 380 counts as collapsed. Its neighbours 379 and 381, and even 0, are treated as expanded
  // and collapse on a click.
  for (const int width : {1000, 700, 379, 381, 0}) {
    window_.SetWidth(width);
    window_.Click(kSettingsPanelButton);
    EXPECT_EQ(window_.Width(), 380) << width;
    EXPECT_EQ(window_.Caption(kSettingsPanelButton), "设置>>") << width;
  }
}

TEST_F(WindowCommandsTest, PreparingCollapsesAfterThePictureAndThenRestores) {
  // The file stores the separator's spaces as [kg], so [kg]-[kg] comes back as " - ". The client
  // line gives one item, 甲方A with number 7, and sets the box's text to 甲方A.
  WriteTestFile(SettingsPath(),
                "[编辑框]\r\n编辑框3=D:\\Projects\r\n编辑框6=[kg]-[kg]\r\n"
                "[组合框]\r\n甲方名称=甲方A<|>7<||>0<|>甲方A\r\n");
  int widthAtPicture = 0;
  Text outputAtPicture = "unset";
  // The picture step records the window as it is when the step runs: still 1000 wide, with the
  // output box not yet filled from the settings.
  commands_.SetPromotionPictureStep([&] {
    widthAtPicture = window_.Width();
    outputAtPicture = window_.EditText(kOutputDirectoryBox);
  });
  // An empty control name raises the window's own creation event.
  window_.Raise({}, ControlEvent::WindowCreated);
  EXPECT_EQ(widthAtPicture, 1000) << "the picture comes first";
  EXPECT_EQ(outputAtPicture, "") << "and the settings last";
  EXPECT_EQ(window_.Width(), 380);
  EXPECT_EQ(window_.Caption(kSettingsPanelButton), "设置>>");
  EXPECT_EQ(window_.EditText(kOutputDirectoryBox), "D:\\Projects");
  EXPECT_EQ(window_.EditText(kSeparatorBox), " - ");
  EXPECT_EQ(window_.ComboText(kClientBox), "甲方A");
  EXPECT_EQ(window_.ItemNumber(kClientBox, 0), 7);
}

TEST_F(WindowCommandsTest, PreparingWithoutSettingsFileKeepsFirstStartStates) {
  window_.Raise({}, ControlEvent::WindowCreated);
  EXPECT_EQ(window_.Width(), 380);
  // Without a file the boxes keep the states the window description gives them, and the window
  // still collapses.
  EXPECT_EQ(window_.ComboText("组合框4"), "城市首字母");
  EXPECT_EQ(window_.Selection(kDisciplineBox), 0);
  EXPECT_EQ(window_.ComboText(kDisciplineBox), "");
}

TEST_F(WindowCommandsTest, OutputDirectoryBrowserFillsTheBox) {
  host_.folderAnswer = "D:\\新项目";
  window_.Click("按钮2");
  // The folder dialog is recorded by its title, and its answer comes from folderAnswer.
  EXPECT_EQ(host_.folderTitles, std::vector<HostText>{"路径选择"});
  EXPECT_EQ(window_.EditText(kOutputDirectoryBox), "D:\\新项目");
}

// The browser opens at the box's folder only when that folder is there;
// otherwise the system chooses where it opens.
TEST_F(WindowCommandsTest, OutputDirectoryBrowserOpensAtTheBoxsFolderWhenItExists) {
  const Text existing = work_.Join("项目");
  ASSERT_TRUE(host_.MakeDirectory(existing));
  const Text file = work_.Join("a.txt");
  WriteTestFile(file, "x");
  // Each pair is the box's text and the start folder the browser must be given, where "" leaves
  // the choice to the system. Only an existing absolute folder is passed on; a missing folder, a
  // file, a relative name and a wildcard pattern are not. No answer is set, so every browse ends
  // cancelled.
  const std::vector<std::pair<Text, Text>> cases = {
      {existing, existing},
      {"", ""},
      {work_.Join("不存在"), ""},
      {file, ""},              // a file, not a folder
      {"项目", ""},            // relative: not where the box says
      {existing + "\\*", ""},  // no path at all
  };
  for (const auto& [box, start] : cases) {
    window_.SetEditText(kOutputDirectoryBox, box);
    window_.Click("按钮2");
    EXPECT_EQ(host_.folderStarts.back(), start) << box;
    EXPECT_EQ(window_.EditText(kOutputDirectoryBox), box) << "cancelled: the box stays";
  }
}

TEST_F(WindowCommandsTest, CancelledOutputDirectoryBrowserKeepsThePath) {
  window_.SetEditText(kOutputDirectoryBox, "D:\\Projects");
  // A cleared answer makes the dialog return nothing, as on cancel.
  host_.folderAnswer.clear();
  window_.Click("按钮2");
  EXPECT_EQ(host_.folderTitles.size(), 1u);
  EXPECT_EQ(window_.EditText(kOutputDirectoryBox), "D:\\Projects");
}

TEST_F(WindowCommandsTest, TemplateDialogIsSetUpByItsComponent) {
  host_.openFileAnswer = "D:\\模板\\a.zip";
  window_.Click("按钮7");
  // The reset answer makes the second pick cancel, and setups are recorded for both dialogs.
  host_.openFileAnswer.reset();
  window_.Click("按钮7");
  ASSERT_EQ(host_.openFileSetups.size(), 2u);
  // The filter offers only ZIP files, and no title is set.
  EXPECT_EQ(host_.openFileSetups[0].filter, "ZIP压缩包|*.zip");
  EXPECT_EQ(host_.openFileSetups[0].title, "");
  EXPECT_EQ(host_.openFileSetups[0].fileName, "") << "no file name before the first pick";
  EXPECT_EQ(host_.openFileSetups[1].fileName, "D:\\模板\\a.zip") << "the file chosen last";
}

// The template dialog starts where the template lies, else in Documents:
// never in the program's own folder, the system's choice.
TEST_F(WindowCommandsTest, TemplateDialogStartsWhereTheTemplateLies) {
  const Text documents = host_.SpecialFolderPath(SpecialFolder::Documents);
  const Text library = work_.Join("模板库");
  // 淺 is 0x9C 0x5C: its second byte is no backslash.
  for (const Text& folder : {library, library + "\\住宅", library + "\\淺"}) {
    ASSERT_TRUE(host_.MakeDirectory(folder)) << folder;
  }
  struct Case {
    const char* what;
    Text box;
    Text start;
  };
  // The start is the parent of what the box names, file or folder, once a trailing separator is
  // dropped. That parent must exist and the path must be absolute, otherwise Documents is used. A
  // missing file in an existing folder still gives that folder.
  const std::vector<Case> cases = {
      {"a ZIP file", library + "\\a.zip", library},
      {"a ZIP file not there any more", library + "\\旧.zip", library},
      {"a template folder", library + "\\住宅", library},
      {"a template folder with a separator at the end", library + "\\住宅\\", library},
      {"a folder whose name ends in byte 0x5C", library + "\\淺", library},
      {"a file in that folder", library + "\\淺\\a.zip", library + "\\淺"},
      {"a folder that is gone", work_.Join("不在\\a.zip"), documents},
      {"a relative path", "模板库\\a.zip", documents},
      {"a bare file name", "a.zip", documents},
      {"nothing", "", documents},
  };
  for (const Case& c : cases) {
    window_.SetEditText(kTemplateBox, c.box);
    window_.Click("按钮7");
    EXPECT_EQ(host_.openFileSetups.back().initialFolder, c.start) << c.what;
  }
  // Once a file was picked, the folder of that file.
  host_.openFileAnswer = library + "\\住宅\\b.zip";
  window_.Click("按钮7");
  window_.SetEditText(kTemplateBox, "");
  window_.Click("按钮7");
  EXPECT_EQ(host_.openFileSetups.back().initialFolder, library + "\\住宅");
}

TEST_F(WindowCommandsTest, CancelledTemplateDialogKeepsTheBox) {
  window_.SetEditText(kTemplateBox, "D:\\restored.zip");  // as restored at start-up
  window_.Click("按钮7");
  EXPECT_EQ(window_.EditText(kTemplateBox), "D:\\restored.zip");
  // A cancelled first dialog copies nothing either way: the restored box text does not become the
  // dialog's file name.
  EXPECT_EQ(window_.DialogFileName(kTemplateArchiveDialog), "");

  host_.openFileAnswer = "D:\\a.zip";
  window_.Click("按钮7");
  EXPECT_EQ(window_.EditText(kTemplateBox), "D:\\a.zip");
  EXPECT_EQ(window_.DialogFileName(kTemplateArchiveDialog), "D:\\a.zip");

  window_.SetEditText(kTemplateBox, "D:\\typed.zip");
  host_.openFileAnswer.reset();
  window_.Click("按钮7");
  EXPECT_EQ(window_.EditText(kTemplateBox), "D:\\typed.zip");
  // A typed path does not reach the dialog, which keeps the last picked file.
  EXPECT_EQ(window_.DialogFileName(kTemplateArchiveDialog), "D:\\a.zip");
}

// box names the combo box, add and remove its two buttons, and initialItems the items the window
// starts with.
struct ListButtons {
  const char* box;
  const char* add;
  const char* remove;
  std::vector<Text> initialItems;
};

class WindowListEntryTest : public WindowCommandsTest,
                            public ::testing::WithParamInterface<ListButtons> {
 protected:
  // The window's own items followed by those a test adds, in order.
  std::vector<Text> Expected(std::initializer_list<Text> added) const {
    std::vector<Text> items = GetParam().initialItems;
    items.insert(items.end(), added);
    return items;
  }
};

TEST_P(WindowListEntryTest, PlusAddsANewTextWithoutAWord) {
  const ListButtons& list = GetParam();
  // The selection before adding, which the adds must not change.
  const int selection = window_.Selection(list.box);
  window_.SetComboText(list.box, "某设计院");
  window_.Click(list.add);
  window_.SetComboText(list.box, "某设计院 二所");
  window_.Click(list.add);
  EXPECT_EQ(ItemsOf(list.box), Expected({"某设计院", "某设计院 二所"}));
  for (int i = 0; i < window_.ItemCount(list.box); ++i) {
    EXPECT_EQ(window_.ItemNumber(list.box, i), 0);
  }
  EXPECT_EQ(window_.ComboText(list.box), "某设计院 二所") << "the text field stays";
  EXPECT_EQ(window_.Selection(list.box), selection) << "and so does the selection";
  EXPECT_TRUE(window_.Messages().empty());

  window_.RequestClose();
  EXPECT_NE(SettingsFile().find(Text(list.box) + "="), Text::npos);
  // Each item is stored as text<|>number and closed by <||>, in list order.
  EXPECT_NE(SettingsFile().find("某设计院<|>0<||>某设计院 二所<|>0<||>"), Text::npos);
}

// An empty text would add an empty entry; the user is told what to do.
TEST_P(WindowListEntryTest, PlusRefusesAnEmptyTextAndSaysWhy) {
  const ListButtons& list = GetParam();
  // Three texts refused alike: each click leaves the list as it was and adds one message.
  for (const Text& text : {Text(""), Text("  "), Text("\xA1\xA1")}) {
    window_.SetComboText(list.box, text);
    window_.Click(list.add);
    EXPECT_EQ(ItemsOf(list.box), Expected({})) << text;
  }
  ASSERT_EQ(window_.Messages().size(), 3u);
  for (const Text& message : window_.Messages()) {
    EXPECT_EQ(message, Text(list.box) + "为空：请先在框中输入要添加的名称，再按“+”。");
  }
}

// A text already in the list is selected instead of added again.
TEST_P(WindowListEntryTest, PlusSelectsAnEntryThatIsThereAlready) {
  const ListButtons& list = GetParam();
  window_.AddItem(list.box, "甲", 0);
  window_.AddItem(list.box, "乙", 0);
  window_.SetSelection(list.box, -1);
  // The index of the first added item, right after the window's own items.
  const int first = static_cast<int>(list.initialItems.size());
  window_.SetComboText(list.box, "甲");
  window_.Click(list.add);
  EXPECT_EQ(ItemsOf(list.box), Expected({"甲", "乙"}));
  EXPECT_EQ(window_.Selection(list.box), first);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_EQ(window_.Messages()[0], Text(list.box) + "中已有“甲”，没有重复添加，已选中它。");

  window_.SetComboText(list.box, "甲 ");
  window_.Click(list.add);
  // The trailing space makes a different text, so it is added.
  EXPECT_EQ(ItemsOf(list.box), Expected({"甲", "乙", "甲 "})) << "only the same text is the same";
  if (!list.initialItems.empty()) {
    window_.SetComboText(list.box, list.initialItems.back());
    window_.Click(list.add);
    // An item from the initial list is matched too and selected at its own index, just before the
    // added ones.
    EXPECT_EQ(window_.Selection(list.box), first - 1) << "an item of the window's own list";
    EXPECT_EQ(ItemsOf(list.box), Expected({"甲", "乙", "甲 "}));
  }
}

TEST_P(WindowListEntryTest, MinusWithNothingSelectedChangesNothing) {
  const ListButtons& list = GetParam();
  window_.AddItem(list.box, "甲", 0);
  window_.SetSelection(list.box, -1);
  window_.SetComboText(list.box, "甲");
  window_.Click(list.remove);
  EXPECT_EQ(ItemsOf(list.box), Expected({"甲"}));
  EXPECT_EQ(window_.ComboText(list.box), "甲");
}

TEST_P(WindowListEntryTest, MinusRemovesTheSelectedEntry) {
  const ListButtons& list = GetParam();
  window_.AddItem(list.box, "甲", 0);
  window_.AddItem(list.box, "乙", 0);
  // ItemCount - 2 is 甲, the second to last item.
  window_.PickItem(list.box, window_.ItemCount(list.box) - 2);  // 甲
  window_.Click(list.remove);
  EXPECT_EQ(ItemsOf(list.box), Expected({"乙"}));
  // Removing the selected item leaves nothing selected, so the second click has no effect.
  EXPECT_EQ(window_.Selection(list.box), -1);
  window_.Click(list.remove);
  EXPECT_EQ(ItemsOf(list.box), Expected({"乙"})) << "nothing is selected any more";
}

// Texts that the settings file would give back changed are refused.
TEST_P(WindowListEntryTest, PlusRefusesWhatCannotBeStoredAsItIs) {
  const ListButtons& list = GetParam();
  // Each text holds a marker the settings file uses between items, the #引号 form that the quote
  // replacement in the text tests produces, or a line break. Saving and loading would not give any
  // of them back unchanged.
  for (const Text& text : {Text("甲<|>乙"), Text("甲<||>乙"), Text("a#引号b"), Text("a\r\nb"),
                           Text("<|>"), Text("a\nb")}) {
    window_.SetComboText(list.box, text);
    window_.Click(list.add);
    EXPECT_EQ(ItemsOf(list.box), Expected({})) << text;
  }
  ASSERT_EQ(window_.Messages().size(), 6u);
  EXPECT_EQ(window_.Messages()[0], ListEntryRefusal(list.box, "甲<|>乙"));
  EXPECT_NE(window_.Messages()[0].find(list.box), Text::npos) << "names the field";

  // A quote, a single bar and angle brackets are kept as typed, and no seventh message appears.
  window_.SetComboText(list.box, "甲|乙 <x> \"引号\"");  // stored exactly
  window_.Click(list.add);
  EXPECT_EQ(ItemsOf(list.box), Expected({"甲|乙 <x> \"引号\""}));
  EXPECT_EQ(window_.Messages().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Boxes, WindowListEntryTest,
                         ::testing::Values(ListButtons{kClientBox, "按钮3", "按钮4", {}},
                                           ListButtons{kDisciplineBox,
                                                       "按钮5",
                                                       "按钮6",
                                                       {"室内硬装", "室内软装", "灯光设计",
                                                        "建筑设计", "景观设计", "规划设计"}}),
                         [](const auto& info) {
                           // Names the cases by their add button: 按钮3 belongs to the client box.
                           return std::string(info.param.add == Text("按钮3") ? "Client"
                                                                              : "Discipline");
                         });

TEST_F(WindowCommandsTest, TrackedValuesFollowEveryChange) {
  EXPECT_EQ(commands_.Tracked().city, "");
  EXPECT_EQ(commands_.Tracked().projectName, "");
  // Each edit updates the tracked values at once, without any button.
  window_.SetEditText(kCityBox, "北京");
  window_.SetEditText(kProjectNameBox, "某项目");
  EXPECT_EQ(commands_.Tracked().city, "北京");
  EXPECT_EQ(commands_.Tracked().projectName, "某项目");
  window_.SetEditText(kCityBox, "");
  EXPECT_EQ(commands_.Tracked().city, "");
  EXPECT_EQ(commands_.Tracked().projectName, "某项目");
}

TEST_F(WindowCommandsTest, ClosingStoresAllButCityAndProjectName) {
  window_.SetEditText(kCityBox, "北京");
  window_.SetEditText(kProjectNameBox, "某项目");
  window_.SetEditText(kOutputDirectoryBox, "D:\\Projects");
  window_.SetEditText(kCustomCharactersBox, "A B");
  window_.RequestClose();
  EXPECT_TRUE(window_.IsDestroyed());
  const Text file = SettingsFile();
  EXPECT_NE(file.find("编辑框3=D:\\Projects\r\n"), Text::npos) << file;
  // The space in "A B" is stored as [kg], and no line is written for 编辑框1 or 编辑框2 although city
  // and project name were filled in.
  EXPECT_NE(file.find("编辑框5=A[kg]B\r\n"), Text::npos) << file;
  EXPECT_NE(file.find("组合框1="), Text::npos) << file;
  EXPECT_EQ(file.find("编辑框1="), Text::npos) << file;
  EXPECT_EQ(file.find("编辑框2="), Text::npos) << file;
}

// The user is told and the window closes all the same.
TEST_F(WindowCommandsTest, ClosingWhenTheStoreFailsSaysSoAndCloses) {
  // A folder at the settings path makes writing the file fail.
  ASSERT_TRUE(host_.MakeDirectory(SettingsPath()));  // a folder in the file's place
  window_.RequestClose();
  EXPECT_TRUE(window_.IsDestroyed());
  // Exactly one message, and it names the path that could not be written.
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages()[0].find(SettingsPath()), Text::npos) << window_.Messages()[0];
}

TEST_F(WindowCommandsTest, PreparingWithAnOversizedFileKeepsTheStatesAndSaysSo) {
  // 5 << 20 newlines, 5 MiB, make the file too large, and even its valid first lines are not
  // applied.
  WriteTestFile(SettingsPath(), "[编辑框]\r\n编辑框3=D:\\x\r\n" + Text(5 << 20, '\n'));
  window_.Raise({}, ControlEvent::WindowCreated);
  EXPECT_EQ(window_.EditText(kOutputDirectoryBox), "");
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages()[0].find(SettingsPath()), Text::npos) << window_.Messages()[0];
}

TEST_F(WindowCommandsTest, CreateButtonRunsTheCreationWithTheTrackedValues) {
  window_.SetEditText(kOutputDirectoryBox, work_.path());
  window_.SetEditText(kCityBox, "北京");
  window_.SetEditText(kProjectNameBox, "某项目");
  window_.Click("按钮1");
  EXPECT_TRUE(window_.IsDestroyed());
  // With the window's fixed date and the city and project name given, the new folder's name is
  // known in advance.
  EXPECT_TRUE(host_.IsDirectory(work_.Join("2304BJ北京某项目")));
  EXPECT_EQ(host_.launches.size(), 1u) << "the file manager, recorded only";
  EXPECT_NE(SettingsFile().find("编辑框3="), Text::npos);
}

// Enter in a box of the main panel does what the create button does.
class EnterInABoxTest : public WindowCommandsTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(EnterInABoxTest, RunsTheCreation) {
  window_.SetEditText(kOutputDirectoryBox, work_.path());
  window_.SetEditText(kCityBox, "北京");
  window_.SetEditText(kProjectNameBox, "某项目");
  // GetParam() is the control whose Enter is raised.
  window_.Raise(GetParam(), ControlEvent::EnterPressed);
  EXPECT_TRUE(window_.IsDestroyed());
  EXPECT_TRUE(host_.IsDirectory(work_.Join("2304BJ北京某项目")));
  EXPECT_EQ(host_.launches.size(), 1u) << "the file manager, recorded only";
}

TEST_P(EnterInABoxTest, WarnsAndKeepsEverythingWhenTheRunRefuses) {
  window_.SetEditText(kCityBox, "北京");
  // The "/" in the project name makes the run refuse.
  window_.SetEditText(kProjectNameBox, "某/项目");
  window_.SetEditText(kOutputDirectoryBox, work_.path());
  window_.Raise(GetParam(), ControlEvent::EnterPressed);
  // A refused run keeps the window open and every box as typed.
  EXPECT_FALSE(window_.IsDestroyed());
  ASSERT_EQ(window_.ShownMessages().size(), 1u);
  EXPECT_EQ(window_.ShownMessages().front().kind, MessageKind::Warning);
  EXPECT_EQ(window_.EditText(kProjectNameBox), "某/项目");
  EXPECT_EQ(window_.EditText(kOutputDirectoryBox), work_.path());
}

// Cases are named Box0 to Box3 by their index.
INSTANTIATE_TEST_SUITE_P(MainPanel, EnterInABoxTest,
                         ::testing::Values(kDatePicker, kCityBox, kProjectNameBox,
                                           kOutputDirectoryBox),
                         [](const auto& info) { return "Box" + std::to_string(info.index); });

// Enter elsewhere is not bound: typing a client name and pressing Enter
// must not create a folder.
TEST_F(WindowCommandsTest, EnterInTheSettingsPanelCreatesNothing) {
  window_.SetEditText(kOutputDirectoryBox, work_.path());
  window_.SetEditText(kCityBox, "北京");
  window_.SetEditText(kProjectNameBox, "某项目");
  // Enter is raised in each settings box in turn, with everything the creation needs already
  // filled in.
  for (const char* box : {kClientBox, kDisciplineBox, kTemplateBox, kCustomCharactersBox,
                          kSeparatorBox, kDateFormatBox}) {
    window_.Raise(box, ControlEvent::EnterPressed);
  }
  EXPECT_FALSE(window_.IsDestroyed());
  EXPECT_FALSE(host_.IsDirectory(work_.Join("2304BJ北京某项目")));
  EXPECT_TRUE(window_.Messages().empty());
}

// However the template box gets its path (typed, picked, restored), the
// box keeps the whole path and its tool tip shows it.
TEST_F(WindowCommandsTest, TemplateBoxKeepsTheWholePathAsItsToolTip) {
  const Text longPath = "D:\\设计院\\模板库\\二〇二三年\\室内设计\\标准项目模板.zip";
  // The path is planted in the settings file, so it arrives by restoring.
  WriteTestFile(SettingsPath(), "[编辑框]\r\n编辑框4=" + longPath + "\r\n");
  window_.Raise({}, ControlEvent::WindowCreated);
  EXPECT_EQ(window_.EditText(kTemplateBox), longPath);
  EXPECT_EQ(window_.ToolTip(kTemplateBox), longPath);

  host_.openFileAnswer = "D:\\模板\\b.zip";
  window_.Click("按钮7");
  EXPECT_EQ(window_.ToolTip(kTemplateBox), "D:\\模板\\b.zip");

  window_.SetEditText(kTemplateBox, "");
  EXPECT_EQ(window_.ToolTip(kTemplateBox), "") << "no tool tip for an empty box";
  window_.SetEditText(kTemplateBox, longPath);
  window_.RequestClose();
  // Saved whole on close, with nothing cut from it.
  EXPECT_NE(SettingsFile().find("编辑框4=" + longPath + "\r\n"), Text::npos);
}

TEST_F(WindowCommandsTest, CreateButtonWarnsWhenTheRunRefuses) {
  window_.SetEditText(kCityBox, "北京");
  window_.SetEditText(kProjectNameBox, "某项目");
  window_.Click("按钮1");  // no output folder
  EXPECT_FALSE(window_.IsDestroyed());
  ASSERT_EQ(window_.ShownMessages().size(), 1u);
  EXPECT_EQ(window_.ShownMessages().front().kind, MessageKind::Warning);
}

TEST_F(WindowCommandsTest, LaterCommandsRunWhatIsSetForThem) {
  const std::vector<std::pair<const char*, ControlEvent>> triggers = {
      {"更多设置1", ControlEvent::Clicked},
      {"更多设置2", ControlEvent::Clicked},
      {"更多设置3", ControlEvent::Clicked},
      {kPromotionPicture, ControlEvent::LeftMouseDown}};
  // Raised before any handler is set: nothing runs and nothing fails.
  for (const auto& [name, event] : triggers) window_.Raise(name, event);  // nothing set yet

  std::vector<Command> ran;
  for (Command command : {Command::ResetSettings, Command::ImportSettings, Command::ExportSettings,
                          Command::OpenPromotionLink}) {
    // Each handler records its own command, so the order in ran shows which trigger ran which
    // command.
    commands_.SetHandler(command, [&ran, command] { ran.push_back(command); });
  }
  for (const auto& [name, event] : triggers) window_.Raise(name, event);
  // Settings buttons 1 to 3 run reset, import and export, and pressing the picture opens the link.
  EXPECT_EQ(ran, (std::vector<Command>{Command::ResetSettings, Command::ImportSettings,
                                       Command::ExportSettings, Command::OpenPromotionLink}));
}

TEST_F(WindowCommandsTest, EventsBoundToNothingChangeNothing) {
  window_.SetEditText(kCityBox, "北京");
  window_.Raise("标签1", ControlEvent::Feedback);
  window_.PickItem("组合框1", 3);
  window_.PickItem(kDateFormatBox, 2);
  window_.SetEditText(kOutputDirectoryBox, "D:\\x");
  window_.Raise(kPromotionPicture, ControlEvent::LeftMouseDown);
  window_.Raise("按钮1", ControlEvent::TextChanged);  // an event the button does not have
  // No creation event is raised, so 1000 is the width the window starts with, and nothing
  // collapses it.
  EXPECT_EQ(window_.Width(), 1000);
  EXPECT_EQ(commands_.Tracked().city, "北京");
  EXPECT_FALSE(window_.IsDestroyed());
  EXPECT_TRUE(host_.folderTitles.empty());
  // There is no close, so no settings file is written.
  EXPECT_FALSE(host_.FileExists(SettingsPath()));
}

}  // namespace
}  // namespace tarnwick
