// The folder the window is started with, on the in-memory main window
// after its settings have been restored: a folder becomes the output
// folder, anything else leaves the stored one and is told on the name line.
#include "ui/start_folder.h"

#include <gtest/gtest.h>

#include "settings/control_states.h"
#include "tests/support/memory_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "ui/main_window_description.h"
#include "ui/window_commands.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::TempDir;

// Passing false marks the folder as holding characters the program cannot represent, which is told
// as unusable characters.
StartFolderRequest FolderRequest(const Text& folder, bool representable = true) {
  return {.folder = folder, .folderRepresentable = representable, .notUnderstood = std::nullopt};
}

class StartFolderTest : public ::testing::Test {
 protected:
  // Listening and the WindowCreated event come first, and the stored folder is set after them, as
  // restored settings would set it, so each test starts from a window holding that folder.
  StartFolderTest() {
    commands_.Listen();
    commands_.HandleEvent({}, ControlEvent::WindowCreated);
    // The stored output folder, as the settings give it at start.
    window_.SetEditText(kOutputDirectoryBox, stored_);
  }

  TempDir documents_;
  TempDir work_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), documents_.path());
  // The date 2023-04-01 gives the name line its 2304 prefix.
  MemoryWindow window_{MainWindowDescription(), CalendarDate{2023, 4, 1}};
  MainWindowCommands commands_{window_, *host_};
  // The work folder itself, so the stored output folder exists.
  const Text stored_ = work_.path();
};

TEST_F(StartFolderTest, AFolderBecomesTheOutputFolderAndIsStoredLikeAnyOther) {
  // Spaces, &, % and ^ in the name show that the folder is taken as written.
  const HostText folder = work_.Join("设计部 R&D 50% a^b O'Neil");
  ASSERT_TRUE(host_->MakeDirectory(folder));

  const std::optional<Text> focus = ApplyStartFolder(window_, *host_, FolderRequest(folder));

  EXPECT_EQ(window_.EditText(kOutputDirectoryBox), folder);
  // An accepted folder moves the focus to the project name box.
  EXPECT_EQ(focus, Text(kProjectNameBox));
  window_.SetEditText(kCityBox, "北京");
  window_.SetEditText(kProjectNameBox, "某项目");
  // The folder, a backslash, then 2304 from the date, BJ and the city, and last the project name.
  EXPECT_EQ(window_.ToolTip(kNameLine), folder + "\\2304BJ北京某项目") << "the line follows";

  // Closing stores the settings; a new window restoring them gets the start folder, just as it
  // would get one typed in.
  CloseMainWindow(window_, *host_, *host_);
  MemoryWindow next{MainWindowDescription(), CalendarDate{2023, 4, 1}};
  ASSERT_TRUE(RestoreSettings(*host_, *host_, next).Usable());
  EXPECT_EQ(next.EditText(kOutputDirectoryBox), folder);
}

struct RefusedStart {
  const char* what;
  StartFolderRequest request;  // "<work>" in the folder stands for the test's folder
  const char* told;            // a part of the name line's text
};

class RefusedStartTest : public StartFolderTest,
                         public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(RefusedStartTest, KeepsTheStoredFolderAndSaysWhy) {
  ASSERT_TRUE(host_->WriteFileBytes(work_.Join("报价.xlsx"), "x"));
  StartFolderRequest request = GetParam().request;
  // The work folder's path is known only at run time, so it is put in here.
  if (request.folder) *request.folder = ReplaceAll(*request.folder, "<work>", work_.path());

  const std::optional<Text> focus = ApplyStartFolder(window_, *host_, request);

  EXPECT_EQ(window_.EditText(kOutputDirectoryBox), stored_);
  EXPECT_FALSE(focus.has_value()) << "the focus goes where it always goes";
  const Text line = window_.LabelText(kNameLine);
  EXPECT_NE(FindInText(line, GetParam().told), Text::npos) << line;
  EXPECT_TRUE(window_.IsLabelRed(kNameLine));
  EXPECT_EQ(window_.ToolTip(kNameLine), line) << "a long path is read in the tool tip";

  window_.SetEditText(kProjectNameBox, "某项目");
  EXPECT_EQ(FindInText(window_.LabelText(kNameLine), GetParam().told), Text::npos)
      << "the line follows the inputs again";
}

// An empty folder is told the same way as a missing one, and a request with only an unknown
// argument quotes that argument.
INSTANTIATE_TEST_SUITE_P(
    NotAFolder, RefusedStartTest,
    ::testing::Values(
        RefusedStart{"missing", FolderRequest("<work>\\没有这个"), "不存在或无法访问"},
        RefusedStart{"a file", FolderRequest("<work>\\报价.xlsx"), "是文件，不是文件夹"},
        RefusedStart{"empty", FolderRequest(""), "不存在或无法访问"},
        RefusedStart{"characters the program cannot name", FolderRequest("<work>\\?", false),
                     "无法使用的字符"},
        RefusedStart{
            "an argument not understood",
            {.folder = std::nullopt, .folderRepresentable = true, .notUnderstood = "--help"},
            "“--help”无法识别"}));

TEST_F(StartFolderTest, NoFolderIsAStartAsUsual) {
  const Text line = window_.LabelText(kNameLine);
  // An empty request leaves the stored folder, the focus and the name line as they were.
  EXPECT_FALSE(ApplyStartFolder(window_, *host_, {}).has_value());
  EXPECT_EQ(window_.EditText(kOutputDirectoryBox), stored_);
  EXPECT_EQ(window_.LabelText(kNameLine), line);
}

}  // namespace
}  // namespace tarnwick
