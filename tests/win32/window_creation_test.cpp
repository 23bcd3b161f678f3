// The create button of the real window on a project folder that exists
// already, on a name that cannot be a folder and on a template that cannot
// be read: the user's files survive, the user is told, and a refusal leaves
// the window open.
#include <windows.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "core/numbers/project_register.h"
#include "host/code_page.h"
#include "tests/support/folder_tree.h"
#include "tests/support/message_boxes.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/window_messages.h"
#include "tests/support/zip_builder.h"
#include "ui/name_line.h"
#include "ui/win32/main_window_program.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::ReadTestFile;
using testing::TempDir;
using testing::WriteTestFile;

class WindowCreationTest : public ::testing::Test {
 protected:
  ~WindowCreationTest() override {
    program_.reset();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  void Start() {
    program_.emplace(host_);
    program_->Start(SW_SHOWNOACTIVATE);
    program_->Window().SetEditText(kOutputDirectoryBox, work_.path());
    program_->Window().SetEditText(kCityBox, "北京");
    program_->Window().SetEditText(kProjectNameBox, "某项目");
    program_->Window().SetDate(kDatePicker, {2023, 4, 1});
  }

  // Clicks the create button and returns the text of the message it shows.
  Text ClickCreateAndReadMessage() {
    testing::MessageBoxAnswerer answerer;
    SendMessageW(program_->Window().ControlHandle("按钮1"), BM_CLICK, 0, 0);
    // The run asks the file system off the window's thread and ends on it.
    EXPECT_TRUE(testing::PumpUntil([this] { return !program_->Commands().Creating(); }));
    return answerer.Texts().empty() ? Text() : answerer.Texts()[0];
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  // Records the file manager's command line instead of starting it: a
  // started explorer.exe would outlive the test program.
  testing::RecordingHost host_{*real_};
  std::optional<MainWindowProgram> program_;
};

TEST_F(WindowCreationTest, ExistingFolderKeepsTheUsersFilesAndGetsWhatIsMissing) {
  const HostText archive = work_.Join("模板.zip");
  WriteTestFile(archive, testing::ZipBuilder()
                             .Directory("图纸/")
                             .File("图纸/说明.txt", "模板的说明")
                             .File("图纸/清单.txt", "模板的清单")
                             .Directory("模型/")
                             .Build());
  const HostText folder = work_.Join("2304BJ北京某项目");
  ASSERT_TRUE(CreateDirectoryW(WideFromCp936(folder).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(WideFromCp936(folder + "\\图纸").c_str(), nullptr));
  WriteTestFile(folder + "\\图纸\\说明.txt", "用户的说明");
  WriteTestFile(folder + "\\图纸\\清单.txt", "用户的清单");
  const std::wstring readOnly = WideFromCp936(folder + "\\图纸\\说明.txt");
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));

  Start();
  program_->Window().SetEditText(kTemplateBox, archive);
  const Text message = ClickCreateAndReadMessage();

  EXPECT_NE(message.find("已存在"), Text::npos) << Utf8FromCp936(message);
  EXPECT_EQ(ReadTestFile(folder + "\\图纸\\说明.txt"), "用户的说明");
  EXPECT_EQ(ReadTestFile(folder + "\\图纸\\清单.txt"), "用户的清单");
  EXPECT_TRUE(GetFileAttributesW(readOnly.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(host_.IsDirectory(folder + "\\模型"));
  EXPECT_TRUE(program_->Window().IsDestroyed());
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowCreationTest, RefusedNameLeavesTheWindowAndCreatesNothing) {
  Start();
  program_->Window().SetEditText(kProjectNameBox, "住宅/办公");
  const Text message = ClickCreateAndReadMessage();

  EXPECT_NE(message.find("项目名称"), Text::npos) << Utf8FromCp936(message);
  EXPECT_NE(message.find("“/”"), Text::npos) << Utf8FromCp936(message);
  EXPECT_FALSE(program_->Window().IsDestroyed());
  EXPECT_TRUE(testing::TreeOf(work_.fsPath()).empty());
  EXPECT_TRUE(testing::TreeOf(documents_.fsPath()).empty());
  EXPECT_TRUE(testing::TreeOf(desktop_.fsPath()).empty());
}

// The project number in the name: the line shows the number a press would
// take, the press makes the folder with it and writes the register's row.
TEST_F(WindowCreationTest, ANumberedPressTakesTheNextNumberAndRecordsIt) {
  ASSERT_TRUE(CreateDirectoryW(WideFromCp936(work_.Join("2023-004 旧项目")).c_str(), nullptr));
  Start();
  Win32Window& window = program_->Window();
  window.SetEditText(kSeparatorBox, " ");
  window.SetSelection(kSlotBoxes[0], static_cast<int>(ElementKind::ProjectNumber));
  window.SetSelection(kSlotBoxes[1], static_cast<int>(ElementKind::ProjectName));
  for (int slot = 2; slot < kSlotCount; ++slot) {
    window.SetSelection(kSlotBoxes[slot], static_cast<int>(ElementKind::LeaveBlank));
  }
  // Typing in a box brings the line up to date.
  window.SetEditText(kProjectNameBox, "");
  window.SetEditText(kProjectNameBox, "某项目");
  // The file system is asked off the window's thread; its answer comes back
  // as a message.
  ASSERT_TRUE(
      testing::PumpUntil([this] { return !program_->Commands().NameLineState().Checking(); }));
  EXPECT_EQ(window.LabelText(kNameLine), Text(kNameLineNewFolder) + "2023-005 某项目");

  const Text message = ClickCreateAndReadMessage();
  EXPECT_NE(message.find("2023-005"), Text::npos) << Utf8FromCp936(message);
  EXPECT_TRUE(host_.IsDirectory(work_.Join("2023-005 某项目")));
  const RegisterTable table = ReadRegister(ReadTestFile(work_.Join(kRegisterFileName)));
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.Cell(table.rows[0], kNumberColumn), "2023-005");
  EXPECT_EQ(table.Cell(table.rows[0], kProjectNameColumn), "某项目");
  EXPECT_EQ(table.Cell(table.rows[0], 9), host_.UserName());
  EXPECT_TRUE(window.IsDestroyed());
}

// A template that is missing or not a ZIP archive: no project folder, no
// shortcut, no file manager, and the window stays for another choice.
TEST_F(WindowCreationTest, UnreadableTemplateLeavesTheWindowAndCreatesNothing) {
  WriteTestFile(work_.Join("坏.zip"), "不是压缩包");
  const struct {
    const char* templateName;
    const char* message;
  } cases[] = {{"无.zip", "找不到模板文件："}, {"坏.zip", "模板文件不是 ZIP 压缩包或已损坏："}};
  for (const auto& c : cases) {
    Start();
    program_->Window().SetEditText(kTemplateBox, work_.Join(c.templateName));
    const Text message = ClickCreateAndReadMessage();

    EXPECT_TRUE(message.starts_with(c.message)) << Utf8FromCp936(message);
    EXPECT_FALSE(program_->Window().IsDestroyed());
    EXPECT_EQ(testing::TreeOf(work_.fsPath()), std::set<Text>{"坏.zip"});
    EXPECT_TRUE(testing::TreeOf(documents_.fsPath()).empty());
    EXPECT_TRUE(testing::TreeOf(desktop_.fsPath()).empty());
    EXPECT_TRUE(host_.CallsOf({"LaunchCommand", "CreateShortcut"}).empty());
    program_.reset();
    MSG pending;
    while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&pending);
  }
}

}  // namespace
}  // namespace tarnwick
