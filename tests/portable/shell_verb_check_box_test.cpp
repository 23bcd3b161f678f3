// The check box "添加到右键菜单" on the in-memory main window: it shows the
// registry, ticking and unticking change the registry and nothing else,
// and the start repairs an entry left by a program file that has gone.
#include "ui/shell_verb_check_box.h"

#include <gtest/gtest.h>

#include "settings/control_states.h"
#include "settings/shell_verb.h"
#include "tests/support/folder_tree.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/memory_classes_registry.h"
#include "tests/support/memory_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "ui/main_window_description.h"

namespace tarnwick {
namespace {

using control_names::kShellVerbCheckBox;
using testing::MemoryClassesRegistry;
using testing::TempDir;

// The program as if it ran from a folder of the test's own.
class ProgramInFolderHost : public testing::ForwardingHost {
 public:
  // Forwards every call to inner except the program folder and file name, which point at a folder
  // made for the test.
  ProgramInFolderHost(HostServices& inner, HostText folder)
      : ForwardingHost(inner), folder_(std::move(folder)) {}
  HostText ProgramDirectory() override { return folder_; }
  HostText ProgramFileName() override { return "Tarnwick.exe"; }

 private:
  HostText folder_;
};

class ShellVerbCheckBoxTest : public ::testing::Test {
 protected:
  // Writes a two-byte file where the program should be, so it exists for the checks, then starts
  // the commands and sends the window-created event before any test body runs.
  ShellVerbCheckBoxTest() {
    EXPECT_TRUE(host_.WriteFileBytes(program_, "MZ"));
    commands_.Listen();
    commands_.HandleEvent({}, ControlEvent::WindowCreated);
  }
  // A test may call this more than once; each call binds the box again against the registry as it
  // stands at that moment.
  void Start() { BindShellVerbCheckBox(commands_, window_, registry_, host_, host_); }
  // The user ticks or unticks the box: it changes, then reports the click.
  void Toggle() {
    // The checked state changes before the click is reported, and the bound handler reads the new
    // state.
    window_.SetChecked(kShellVerbCheckBox, !window_.IsChecked(kShellVerbCheckBox));
    window_.Click(kShellVerbCheckBox);
  }

  TempDir documents_;
  TempDir programFolder_;
  // The settings host works in documents_, apart from the program folder, so a test can check that
  // the folder's file tree stays the same.
  std::unique_ptr<HostServices> realHost_ =
      testing::MakeTestHost(documents_.path(), documents_.path());
  ProgramInFolderHost host_{*realHost_, programFolder_.path()};
  const HostText program_ = programFolder_.Join("Tarnwick.exe");
  MemoryClassesRegistry registry_;
  MemoryWindow window_;
  MainWindowCommands commands_{window_, host_};
};

TEST_F(ShellVerbCheckBoxTest, ShowsWhatTheRegistryHoldsAtStart) {
  Start();
  EXPECT_FALSE(window_.IsChecked(kShellVerbCheckBox));

  ASSERT_TRUE(AddShellVerb(registry_, program_));
  Start();
  EXPECT_TRUE(window_.IsChecked(kShellVerbCheckBox));

  // Deleting the key of one place leaves the entry only partly present.
  ASSERT_TRUE(registry_.DeleteKeyTree(ShellVerbKey(kShellVerbPlaces[3])));
  Start();
  EXPECT_FALSE(window_.IsChecked(kShellVerbCheckBox)) << "an entry in part is no entry";
}

TEST_F(ShellVerbCheckBoxTest, TickingAndUntickingChangeTheRegistryAndNothingElse) {
  Start();
  const auto filesBefore = testing::TreeOf(documents_.fsPath());

  Toggle();
  EXPECT_TRUE(window_.IsChecked(kShellVerbCheckBox));
  // Ticking writes an entry in every place, with a command naming the program at program_.
  const ShellVerbState added = ReadShellVerb(registry_);
  ASSERT_TRUE(added.Everywhere());
  EXPECT_EQ(added.commands[0], ShellVerbCommand(program_));

  Toggle();
  EXPECT_FALSE(window_.IsChecked(kShellVerbCheckBox));
  EXPECT_TRUE(registry_.Keys().empty()) << "no key of ours is left";

  EXPECT_EQ(testing::TreeOf(documents_.fsPath()), filesBefore) << "no settings written";
  EXPECT_TRUE(window_.Messages().empty());
}

TEST_F(ShellVerbCheckBoxTest, AFailedChangeIsToldAndTheBoxShowsTheRegistry) {
  Start();
  // Registry writes now fail, so the tick cannot be stored and the box goes back to unticked, with
  // one error message.
  registry_.RefuseWrites();
  Toggle();
  EXPECT_FALSE(window_.IsChecked(kShellVerbCheckBox));
  ASSERT_EQ(window_.ShownMessages().size(), 1u);
  EXPECT_EQ(window_.ShownMessages()[0].kind, MessageKind::Error);
  EXPECT_NE(FindInText(window_.ShownMessages()[0].text, "未能添加"), Text::npos);
}

TEST_F(ShellVerbCheckBoxTest, IsNeitherStoredNorRestoredWithTheSettings) {
  Start();
  Toggle();
  // Settings are stored after ticking, and the box's name must not appear anywhere in the stored
  // file.
  ASSERT_TRUE(StoreSettings(host_, host_, window_).Stored());
  const Bytes stored = testing::ReadTestFile(documents_.Join("QKVA.ini"));
  EXPECT_EQ(FindInText(stored, kShellVerbCheckBox), Text::npos) << stored;

  // A fresh window that is not bound to the registry stays unticked after restoring, so restoring
  // does not set the box.
  MemoryWindow next;
  ASSERT_TRUE(RestoreSettings(host_, host_, next).Usable());
  EXPECT_FALSE(next.IsChecked(kShellVerbCheckBox));
}

TEST_F(ShellVerbCheckBoxTest, StartRepairsAnEntryWhoseProgramHasGone) {
  // The entry points to a program path under documents_ where no file exists; starting rewrites
  // the command to the current program_.
  ASSERT_TRUE(AddShellVerb(registry_, documents_.Join("旧位置\\Tarnwick.exe")));
  Start();
  EXPECT_TRUE(window_.IsChecked(kShellVerbCheckBox));
  EXPECT_EQ(ReadShellVerb(registry_).commands[1], ShellVerbCommand(program_));
}

}  // namespace
}  // namespace tarnwick
