// Export, import and reset from the settings buttons of the real window,
// started as the program starts it. The user's dialog answers and message
// box clicks are given by the test; starting a process always fails here,
// so that a restart never happens and the window must show what is on disk.
#include <windows.h>
#include <gtest/gtest.h>

#include <optional>

#include "host/code_page.h"
#include "settings/control_states.h"
#include "settings/settings_commands.h"
#include "tests/support/control_snapshot.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/message_boxes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/window_messages.h"
#include "ui/creation_press.h"
#include "tests/support/memory_window.h"
#include "ui/settings_file_buttons.h"
#include "ui/win32/main_window_program.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::PumpMessages;
using testing::ReadTestFile;
using testing::SnapshotOf;
using testing::TempDir;
using testing::WriteTestFile;

constexpr char kResetButton[] = "更多设置1";
constexpr char kImportButton[] = "更多设置2";
constexpr char kExportButton[] = "更多设置3";

MemoryWindow FreshWindow() { return MemoryWindow(MainWindowDescription(), {2023, 4, 1}); }

// A window in which the user changed a few settings.
void ChangeSomeStates(ControlModel& window) {
  window.SetSelection("组合框1", 6);
  window.AddItem(kClientBox, "某甲方", 0);
  window.SetComboText(kClientBox, "某甲方");
  window.SetEditText(kSeparatorBox, "- ");
  window.SetEditText(kOutputDirectoryBox, "D:\\项目");
}

class WindowSettingsTest : public ::testing::Test {
 protected:
  WindowSettingsTest() {
    WriteTestFile(programFolder_.Join("Tarnwick.exe"), "program");
    host_.programDirectory = programFolder_.path();
    host_.programFileName = "Tarnwick.exe";
    host_.launchFails = true;
  }
  ~WindowSettingsTest() override {
    program_.reset();
    PumpMessages();
  }

  void Start() {
    program_.reset();
    PumpMessages();
    program_.emplace(host_);
    program_->Start(SW_SHOWNOACTIVATE);
    BindSettingsCommands(program_->Commands(), Window(), host_);
    Click(kSettingsPanelButton);
  }
  Win32Window& Window() { return program_->Window(); }
  void Click(TextView button) { SendMessageW(Window().ControlHandle(button), BM_CLICK, 0, 0); }
  // Clicks a button and answers every message box it shows, with the
  // buttons given and then with each box's default; their texts.
  std::vector<Text> ClickAndAnswer(TextView button, std::vector<int> answers = {}) {
    testing::MessageBoxAnswerer answerer(std::move(answers));
    Click(button);
    answered_ = answerer.Answered();
    return answerer.Texts();
  }
  // What the create button would make now, and what the name line says.
  // (once the line has the file system's answer, which comes back as a
  // message)
  Text NextName() {
    EXPECT_TRUE(
        testing::PumpUntil([this] { return !program_->Commands().NameLineState().Checking(); }));
    const TrackedValues& tracked = program_->Commands().Tracked();
    const CreationPlan plan = PlanCreation(Window(), tracked.city, tracked.projectName);
    return plan.folderPath + "|" + plan.refusal + "|" + Window().LabelText(kNameLine);
  }
  void Close() {
    SendMessageW(Window().Handle(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(Window().IsDestroyed());
  }

  HostText SettingsFile() const { return documents_.Join("QKVA.ini"); }
  HostText BackupFile() const { return documents_.Join("QKVA.ini.bak"); }
  // A restart was tried, and its script removed again when it failed.
  void ExpectRestartTried() {
    EXPECT_EQ(host_.launches.size(), 1u);
    EXPECT_FALSE(host_.FileExists(programFolder_.Join("Restart.bat")));
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir programFolder_;
  TempDir work_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  testing::UserStandInHost host_{*real_};
  std::optional<MainWindowProgram> program_;
  std::vector<testing::AnsweredMessageBox> answered_;  // by the last ClickAndAnswer
};

struct ExportCase {
  const char* name;
  const char* text;  // put into every edit box
};

void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

class WindowExportTest : public WindowSettingsTest,
                         public ::testing::WithParamInterface<ExportCase> {};

// The separator and custom boxes are stored with "[kg]" for every space;
// storing must not write that back into the boxes.
TEST_P(WindowExportTest, LeavesEveryControlAndTheNextNameAsTheyWere) {
  Start();
  const std::array<int, kSlotCount> slots = {0, 1, 7, 5, 7, 6};  // date city - name - custom
  for (std::size_t i = 0; i < kSlotCount; ++i) Window().SetSelection(kSlotBoxes[i], slots[i]);
  for (const Text& box : Window().ControlsOfKind(ControlKind::EditBox)) {
    Window().SetEditText(box, GetParam().text);
  }
  Window().SetEditText(kOutputDirectoryBox, work_.Join(GetParam().text));
  const Text states = SnapshotOf(Window());
  const Text name = NextName();
  ASSERT_NE(name.find(GetParam().text), Text::npos) << Utf8FromCp936(name);

  host_.folderAnswer = work_.path();
  EXPECT_EQ(ClickAndAnswer(kExportButton),
            std::vector<Text>{ExportDoneMessage(work_.Join(kExportFileName))});

  EXPECT_EQ(SnapshotOf(Window()), states);
  EXPECT_EQ(NextName(), name);
  const Bytes exported = ReadTestFile(work_.Join(kExportFileName));
  EXPECT_EQ(exported, ReadTestFile(SettingsFile()));
  EXPECT_EQ(exported.find(Text("编辑框5=") + GetParam().text + "\r\n"), Bytes::npos)
      << "spaces are stored encoded: " << Utf8FromCp936(exported);
}

INSTANTIATE_TEST_SUITE_P(Texts, WindowExportTest,
                         ::testing::Values(ExportCase{"Space", "A B"},
                                           ExportCase{"SpacesAround", " 甲 乙 "},
                                           ExportCase{"Quotes", "\"A B\""},
                                           ExportCase{"KgMarker", "A[kg]B [kg]"},
                                           ExportCase{"All", " \"甲[kg] 乙\" "}),
                         [](const auto& info) { return std::string(info.param.name); });

// The restart fails after the file was replaced: the window shows the
// imported states, and closing it stores them, not the old ones.
TEST_F(WindowSettingsTest, ImportKeepsABackupAndShowsTheImportedStatesWhenNoRestart) {
  MemoryWindow previous = FreshWindow();
  ChangeSomeStates(previous);
  ASSERT_TRUE(StoreSettings(host_, host_, previous).Stored());
  const Bytes previousBytes = ReadTestFile(SettingsFile());
  MemoryWindow imported = FreshWindow();
  imported.SetSelection("组合框4", 8);
  imported.SetSelection(kDateFormatBox, 3);
  imported.AddItem(kDisciplineBox, "景观 设计", 5);
  imported.SetComboText(kDisciplineBox, "景观 设计");
  imported.SetEditText(kCustomCharactersBox, "一 期");
  const HostText importedFile = work_.Join("他人 配置.ini");
  ASSERT_TRUE(StoreSettingsIn(host_, host_, imported, importedFile).Stored());
  const Bytes importedBytes = ReadTestFile(importedFile);

  Start();
  Window().SetEditText(kCityBox, "北京");
  host_.openFileAnswer = importedFile;
  EXPECT_EQ(
      ClickAndAnswer(kImportButton),
      (std::vector<Text>{SettingsReplacedMessage("已导入 " + importedFile + "。", BackupFile()),
                         kRestartFailedMessage}));

  EXPECT_EQ(ReadTestFile(BackupFile()), previousBytes);
  EXPECT_EQ(ReadTestFile(SettingsFile()), importedBytes);
  ExpectRestartTried();
  imported.SetEditText(kCityBox, "北京");  // the city is no setting: it stays
  EXPECT_EQ(SnapshotOf(Window()), SnapshotOf(imported));

  Close();
  EXPECT_EQ(ReadTestFile(SettingsFile()), importedBytes);
}

struct RefusedImportCase {
  const char* name;
  Bytes content;
  ImportRefusal refusal;
};

void PrintTo(const RefusedImportCase& c, std::ostream* out) { *out << c.name; }

class WindowRefusedImportTest : public WindowSettingsTest,
                                public ::testing::WithParamInterface<RefusedImportCase> {};

TEST_P(WindowRefusedImportTest, ChangesNothingAndSaysWhy) {
  MemoryWindow previous = FreshWindow();
  ChangeSomeStates(previous);
  ASSERT_TRUE(StoreSettings(host_, host_, previous).Stored());
  const Bytes before = ReadTestFile(SettingsFile());
  const HostText chosen = work_.Join("选中.ini");
  WriteTestFile(chosen, GetParam().content);

  Start();
  const Text states = SnapshotOf(Window());
  host_.openFileAnswer = chosen;
  EXPECT_EQ(ClickAndAnswer(kImportButton),
            std::vector<Text>{ImportRefusedMessage(chosen, GetParam().refusal)});

  EXPECT_EQ(ReadTestFile(SettingsFile()), before);
  EXPECT_FALSE(host_.FileExists(BackupFile()));
  EXPECT_EQ(SnapshotOf(Window()), states);
  EXPECT_TRUE(host_.launches.empty());
}

Bytes LargeSettingsFile() {
  Bytes bytes = "[编辑框]\r\n编辑框3=D:\\项目\r\n[其它]\r\n";
  while (bytes.size() <= kImportFileLimit) bytes += "键=值\r\n";
  return bytes;
}

Bytes BinaryFile() {
  Bytes bytes = "[编辑框]\r\n编辑框3=D:\\项目\r\n";
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(i * 7 % 256);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowRefusedImportTest,
    ::testing::Values(RefusedImportCase{"TooLarge", LargeSettingsFile(), ImportRefusal::TooLarge},
                      RefusedImportCase{"Binary", BinaryFile(), ImportRefusal::NotText},
                      RefusedImportCase{"NoSettings", "[其它]\r\n键=值\r\n",
                                        ImportRefusal::NoKnownValues}),
    [](const auto& info) { return std::string(info.param.name); });

// The restart fails after the file was deleted: the window shows the
// first-start states, and closing it cannot bring the old ones back.
TEST_F(WindowSettingsTest, ResetKeepsABackupAndShowsTheFirstStartWhenNoRestart) {
  Start();
  const Text firstStart = SnapshotOf(Window());
  MemoryWindow previous = FreshWindow();
  ChangeSomeStates(previous);
  ASSERT_TRUE(StoreSettings(host_, host_, previous).Stored());
  const Bytes previousBytes = ReadTestFile(SettingsFile());

  Start();
  ASSERT_NE(SnapshotOf(Window()), firstStart);
  Window().SetEditText(kProjectNameBox, "某项目");
  // Enter answers the question No: nothing changes.
  const Text changed = SnapshotOf(Window());
  EXPECT_EQ(ClickAndAnswer(kResetButton), std::vector<Text>{ResetQuestion(BackupFile())});
  ASSERT_EQ(answered_.size(), 1u);
  EXPECT_EQ(answered_[0].buttons, (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(answered_[0].defaultButton, IDNO);
  EXPECT_EQ(answered_[0].icon, LoadIconA(nullptr, IDI_QUESTION));
  EXPECT_EQ(ReadTestFile(SettingsFile()), previousBytes);
  EXPECT_FALSE(host_.FileExists(BackupFile()));
  EXPECT_TRUE(host_.launches.empty());
  EXPECT_EQ(SnapshotOf(Window()), changed);

  EXPECT_EQ(ClickAndAnswer(kResetButton, {IDYES}),
            (std::vector<Text>{ResetQuestion(BackupFile()),
                               SettingsReplacedMessage("设置已重置。", BackupFile()),
                               kRestartFailedMessage}));

  EXPECT_FALSE(host_.FileExists(SettingsFile()));
  EXPECT_EQ(ReadTestFile(BackupFile()), previousBytes);
  ExpectRestartTried();
  Window().SetEditText(kProjectNameBox, "");  // no setting: it stayed
  EXPECT_EQ(SnapshotOf(Window()), firstStart);

  Close();
  Start();
  EXPECT_EQ(SnapshotOf(Window()), firstStart);
}

}  // namespace
}  // namespace tarnwick
