// Export, import, reset and restart on the real host, with a stand-in for
// the user's dialog answers and for the end of the process, and the program
// moved into a folder of the test's own.
#include "ui/settings_file_buttons.h"

#include <gtest/gtest.h>

#include "settings/control_states.h"
#include "settings/settings_commands.h"
#include "tests/support/control_snapshot.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/memory_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::ReadTestFile;
using testing::SnapshotOf;
using testing::TempDir;
using testing::TerminationRequested;
using testing::UserStandInHost;
using testing::WriteTestFile;
using namespace std::string_literals;

// The user's stand-in, with file operations that can be made to fail as a
// full disk or a locked file would make them.
class FaultyHost : public UserStandInHost {
 public:
  using UserStandInHost::UserStandInHost;
  // When set, the matching operation returns false without touching the disk; both are off until a
  // test sets them.
  bool replaceFails = false;
  bool deleteFails = false;

  // The && skips the real replacement once replaceFails is set.
  bool ReplaceFileAtomically(const HostText& path, const Bytes& bytes) override {
    return !replaceFails && UserStandInHost::ReplaceFileAtomically(path, bytes);
  }
  bool DeleteFileAt(const HostText& path) override {
    return !deleteFails && UserStandInHost::DeleteFileAt(path);
  }
};

// Settings and backup live in documents_, the program lives in a folder under program_ whose name
// holds a space and Chinese characters, and exported or imported files go in work_.
class SettingsFileButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program file must exist; without it RestartProgram gives ProgramFileMissing and writes
    // no script.
    ASSERT_TRUE(host_.MakeDirectory(ProgramDirectory()));
    WriteTestFile(ProgramFile(), "program");
    // These tell the host where the running program is, which is what the restart script starts
    // again.
    host_.programDirectory = ProgramDirectory();
    host_.programFileName = "Tarnwick.exe";
  }

  HostText SettingsFile() const { return documents_.Join("QKVA.ini"); }
  HostText BackupFile() const { return documents_.Join("QKVA.ini.bak"); }
  HostText ProgramDirectory() const { return program_.Join("程序 目录"); }
  HostText ProgramFile() const { return ProgramDirectory() + "\\Tarnwick.exe"; }
  HostText RestartScript() const { return ProgramDirectory() + "\\Restart.bat"; }
  // Each call gives a new window in its first-start states, which tests compare against.
  static MemoryWindow FreshWindow() { return MemoryWindow(MainWindowDescription(), {2023, 4, 1}); }

  // A window in which the user changed a few things.
  static void ChangeSomeStates(MemoryWindow& window) {
    // The changes touch a selection, a client that is added and chosen, the separator and the
    // output folder. The separator's trailing space shows up as "[kg]" in the stored file.
    window.SetSelection("组合框1", 6);
    window.AddItem(kClientBox, "某甲方", 0);
    window.SetComboText(kClientBox, "某甲方");
    window.SetEditText(kSeparatorBox, "- ");
    window.SetEditText(kOutputDirectoryBox, "D:\\项目");
  }

  // Runs a command that is to restart the program; true when it ended the
  // process after starting the script.
  template <typename Command>
  bool EndsTheProcess(Command command) {
    // The host throws TerminationRequested where a real run would end the process. Catching it
    // turns that into true, and a command that returns normally gives false.
    try {
      command();
    } catch (const TerminationRequested&) {
      return true;
    }
    return false;
  }

  void ExpectRestartScriptStarted() {
    // The script holds the program's short path and the default delay of 2, and it is started once
    // with its own quoted path as the command line.
    EXPECT_EQ(ReadTestFile(RestartScript()), RestartScriptOf(real_->ShortPathOf(ProgramFile()), 2));
    ASSERT_EQ(host_.launches.size(), 1u);
    EXPECT_EQ(host_.launches[0], "\"" + RestartScript() + "\"");
  }

  // Order matters: real_ is built from documents_ and desktop_, host_ wraps real_, and the window
  // comes last.
  TempDir documents_;
  TempDir desktop_;
  TempDir program_;
  TempDir work_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  FaultyHost host_{*real_};
  MemoryWindow window_ = FreshWindow();
};

TEST_F(SettingsFileButtonsTest, ExportStoresTheWindowAndCopiesTheFileIntoTheFolder) {
  ChangeSomeStates(window_);
  const Text before = SnapshotOf(window_);
  host_.folderAnswer = work_.path();
  // Export stores the window's states first, then copies the settings file to the chosen folder.
  ExportSettings(window_, host_);

  EXPECT_EQ(host_.folderTitles, std::vector<HostText>{"导出路径选择"});
  const Bytes exported = ReadTestFile(work_.Join("Tarnwick配置文件.ini"));
  // Byte for byte the same as the settings file just stored.
  EXPECT_EQ(exported, ReadTestFile(SettingsFile()));
  EXPECT_NE(exported.find("编辑框6=-[kg]\r\n"), Bytes::npos) << exported;
  EXPECT_EQ(SnapshotOf(window_), before) << "storing changes no control";
  // The user is told where the file went, with its whole path.
  const HostText target = work_.Join("Tarnwick配置文件.ini");
  ASSERT_EQ(window_.ShownMessages(),
            (std::vector<ShownMessage>{{ExportDoneMessage(target), MessageKind::Information}}));
  // The message may carry line breaks inside the path, so they are removed before searching.
  EXPECT_NE(ReplaceAll(window_.Messages()[0], "\n", "").find(target), Text::npos)
      << window_.Messages()[0];
}

TEST_F(SettingsFileButtonsTest, ExportReplacesAnEarlierExport) {
  const HostText target = work_.Join("Tarnwick配置文件.ini");
  // An earlier file at the target, with other content, is overwritten.
  WriteTestFile(target, "[编辑框]\r\n编辑框3=旧的\r\n");
  host_.folderAnswer = work_.path();
  ExportSettings(window_, host_);
  EXPECT_EQ(ReadTestFile(target), ReadTestFile(SettingsFile()));
}

TEST_F(SettingsFileButtonsTest, CancelledExportWritesNoFileAnywhere) {
  // No folderAnswer is set, so the folder dialog is cancelled.
  ExportSettings(window_, host_);
  EXPECT_EQ(host_.folderTitles.size(), 1u);
  // A relative name, so this checks that nothing was written to the current folder.
  EXPECT_FALSE(host_.FileExists("Tarnwick配置文件.ini")) << "nothing in the current folder";
  EXPECT_FALSE(host_.FileExists(ProgramDirectory() + "\\Tarnwick配置文件.ini"));
  EXPECT_TRUE(window_.Messages().empty());
}

TEST_F(SettingsFileButtonsTest, ExportIntoAMissingFolderNamesTheFile) {
  host_.folderAnswer = work_.Join("不存在");
  ExportSettings(window_, host_);
  ASSERT_EQ(window_.Messages().size(), 1u);
  // rfind at 0 checks a prefix: the message starts as ExportFailedMessage with an empty detail,
  // and whatever the host reports follows it.
  EXPECT_EQ(window_.Messages()[0].rfind(
                ExportFailedMessage(ExportTargetPathOf(host_.folderAnswer), ""), 0),
            0u)
      << window_.Messages()[0];
}

// A store that fails leaves a stale file: nothing is exported from it.
TEST_F(SettingsFileButtonsTest, ExportAfterAFailedStoreExportsNothingAndSaysSo) {
  // This store succeeds, so a file exists. The changes after it then fail to store, and export
  // stops before asking for a folder.
  StoreSettings(host_, host_, window_);
  ChangeSomeStates(window_);
  host_.folderAnswer = work_.path();
  host_.replaceFails = true;
  ExportSettings(window_, host_);
  EXPECT_TRUE(host_.folderTitles.empty()) << "not even asked where";
  EXPECT_FALSE(host_.FileExists(work_.Join("Tarnwick配置文件.ini")));
  ASSERT_EQ(window_.Messages().size(), 1u);
  // The message names the settings file that could not be written.
  EXPECT_NE(window_.Messages()[0].find(SettingsFile()), Text::npos) << window_.Messages()[0];
}

TEST_F(SettingsFileButtonsTest, ImportReplacesTheSettingsKeepsABackupAndRestarts) {
  // The file to import: settings stored from another window elsewhere.
  TempDir otherDocuments;
  // A second host with its own documents folder writes the file to import.
  auto other = testing::MakeTestHost(otherDocuments.path(), desktop_.path());
  MemoryWindow changed = FreshWindow();
  ChangeSomeStates(changed);
  StoreSettings(*other, *other, changed);
  const HostText imported = work_.Join("他人 配置.ini");
  ASSERT_TRUE(host_.CopyFileTo(otherDocuments.Join("QKVA.ini"), imported));
  // Settings already exist here, so a backup must be kept.
  StoreSettings(host_, host_, window_);  // the current settings, about to be replaced
  const Bytes previous = ReadTestFile(SettingsFile());

  host_.openFileAnswer = imported;
  EXPECT_TRUE(EndsTheProcess([&] { ImportSettings(window_, host_); }));

  ASSERT_EQ(host_.openFileSetups.size(), 1u);
  // The dialog has no title or preset file name, filters ini files, and opens in Documents.
  EXPECT_EQ(host_.openFileSetups[0].title, "");
  EXPECT_EQ(host_.openFileSetups[0].filter, "配置文件|*.ini|所有文件|*.*");
  EXPECT_EQ(host_.openFileSetups[0].fileName, "");
  EXPECT_EQ(host_.openFileSetups[0].initialFolder,
            host_.SpecialFolderPath(SpecialFolder::Documents))
      << "not the program's folder";
  // The chosen path is remembered by the window's import dialog.
  EXPECT_EQ(window_.DialogFileName(kImportDialog), imported);
  EXPECT_EQ(ReadTestFile(SettingsFile()), ReadTestFile(imported));
  // The backup holds the settings as they were before the import.
  EXPECT_EQ(ReadTestFile(BackupFile()), previous);
  EXPECT_EQ(window_.Messages(),
            std::vector<Text>{SettingsReplacedMessage("已导入 " + imported + "。", BackupFile())});
  ExpectRestartScriptStarted();

  // The next start restores the imported states.
  MemoryWindow next = FreshWindow();
  // Read back into a new window, the imported file gives the states of the other window.
  RestoreSettings(host_, host_, next);
  EXPECT_EQ(SnapshotOf(next), SnapshotOf(changed));
}

// Without a settings file there is nothing to back up, and the message gets an empty backup path.
TEST_F(SettingsFileButtonsTest, ImportWithoutSettingsFileKeepsNoBackup) {
  const HostText imported = work_.Join("a.ini");
  WriteTestFile(imported, "[编辑框]\r\n编辑框3=D:\\新\r\n");
  host_.openFileAnswer = imported;
  EXPECT_TRUE(EndsTheProcess([&] { ImportSettings(window_, host_); }));
  EXPECT_FALSE(host_.FileExists(BackupFile()));
  EXPECT_EQ(window_.Messages(),
            std::vector<Text>{SettingsReplacedMessage("已导入 " + imported + "。", "")});
}

struct RefusedImportCase {
  const char* name;
  Bytes content;  // empty: a folder in the file's place
  ImportRefusal refusal;
};

// Prints only the name, so a failing case does not print its megabyte of content.
void PrintTo(const RefusedImportCase& c, std::ostream* out) { *out << c.name; }

class RefusedImportTest : public SettingsFileButtonsTest,
                          public ::testing::WithParamInterface<RefusedImportCase> {};

TEST_P(RefusedImportTest, ChangesNothingAndSaysWhy) {
  const RefusedImportCase& c = GetParam();
  const HostText chosen = work_.Join("选中.ini");
  // An empty content makes a folder where the chosen file would be.
  if (c.content.empty()) {
    ASSERT_TRUE(host_.MakeDirectory(chosen));
  } else {
    WriteTestFile(chosen, c.content);
  }
  ChangeSomeStates(window_);
  // Settings are stored first so the test can check that they stay the same byte for byte.
  StoreSettings(host_, host_, window_);
  const Bytes before = ReadTestFile(SettingsFile());
  const Text states = SnapshotOf(window_);

  host_.openFileAnswer = chosen;
  EXPECT_FALSE(EndsTheProcess([&] { ImportSettings(window_, host_); }));
  EXPECT_EQ(ReadTestFile(SettingsFile()), before);
  EXPECT_FALSE(host_.FileExists(BackupFile()));
  EXPECT_EQ(SnapshotOf(window_), states);
  EXPECT_TRUE(host_.launches.empty());
  EXPECT_EQ(window_.Messages(), std::vector<Text>{ImportRefusedMessage(chosen, c.refusal)});
}

// Each case fails one check of the import. A folder cannot be read, and content past one mebibyte
// is too large (the x's alone fill 1 << 20 bytes). Bytes that are not code page 936 text, such as
// a zero byte or a lead byte with nothing after it, are NotText. A file with no section of ours,
// or with only keys that are unknown or lack "=", has NoKnownValues.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedImportTest,
    ::testing::Values(
        RefusedImportCase{"Folder", "", ImportRefusal::Unreadable},
        RefusedImportCase{"LargerThanOneMebibyte",
                          "[编辑框]\r\n编辑框3=" + Bytes(1 << 20, 'x') + "\r\n",
                          ImportRefusal::TooLarge},
        RefusedImportCase{"ZeroByte", "[编辑框]\r\n编辑框3=a\r\n\0"s, ImportRefusal::NotText},
        RefusedImportCase{"LoneLeadByteAtTheEnd", "[编辑框]\r\n编辑框3=a\x81",
                          ImportRefusal::NotText},
        RefusedImportCase{"Utf8Text", "[编辑框]\r\n编辑框3=\xE4\xB8\x80\xE4\xB8",
                          ImportRefusal::NotText},
        RefusedImportCase{"NoSectionOfOurs", "这不是配置文件\r\n[其它]\r\n编辑框3=x\r\n",
                          ImportRefusal::NoKnownValues},
        RefusedImportCase{"OurSectionWithUnknownKeys", "[编辑框]\r\n编辑框9=x\r\n编辑框3\r\n",
                          ImportRefusal::NoKnownValues}),
    [](const auto& info) { return info.param.name; });

TEST_F(SettingsFileButtonsTest, ImportOfAMissingFileIsRefused) {
  host_.openFileAnswer = work_.Join("已删除.ini");
  // A missing file is refused as Unreadable, the same as a folder.
  EXPECT_FALSE(EndsTheProcess([&] { ImportSettings(window_, host_); }));
  EXPECT_EQ(window_.Messages(), std::vector<Text>{ImportRefusedMessage(work_.Join("已删除.ini"),
                                                                       ImportRefusal::Unreadable)});
}

TEST_F(SettingsFileButtonsTest, CancelledImportKeepsSettingsAndDoesNotRestart) {
  StoreSettings(host_, host_, window_);
  const Bytes before = ReadTestFile(SettingsFile());
  // A name left from an earlier import, which the dialog must show.
  window_.SetDialogFileName(kImportDialog, work_.Join("earlier.ini"));

  // No openFileAnswer is set, so the dialog is cancelled.
  EXPECT_FALSE(EndsTheProcess([&] { ImportSettings(window_, host_); }));
  ASSERT_EQ(host_.openFileSetups.size(), 1u);
  EXPECT_EQ(host_.openFileSetups[0].fileName, work_.Join("earlier.ini")) << "pre-filled";
  EXPECT_EQ(window_.DialogFileName(kImportDialog), work_.Join("earlier.ini"));
  EXPECT_EQ(ReadTestFile(SettingsFile()), before);
  EXPECT_TRUE(host_.launches.empty());
  EXPECT_FALSE(host_.FileExists(RestartScript()));
  EXPECT_TRUE(window_.Messages().empty());
}

TEST_F(SettingsFileButtonsTest, ImportThatCannotBeWrittenKeepsSettingsAndSaysSo) {
  StoreSettings(host_, host_, window_);
  const Bytes before = ReadTestFile(SettingsFile());
  const HostText imported = work_.Join("a.ini");
  WriteTestFile(imported, "[编辑框]\r\n编辑框3=D:\\新\r\n");
  host_.openFileAnswer = imported;
  // The import passes every check, but the settings file cannot be replaced.
  host_.replaceFails = true;
  EXPECT_FALSE(EndsTheProcess([&] { ImportSettings(window_, host_); }));
  EXPECT_EQ(ReadTestFile(SettingsFile()), before);
  EXPECT_TRUE(host_.launches.empty());
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages()[0].find(SettingsFile()), Text::npos) << window_.Messages()[0];
}

TEST_F(SettingsFileButtonsTest, ImportWhoseBackupCannotBeMadeChangesNothing) {
  StoreSettings(host_, host_, window_);
  const Bytes before = ReadTestFile(SettingsFile());
  // The backup cannot be written over a folder, so the import stops before the settings file is
  // replaced.
  ASSERT_TRUE(host_.MakeDirectory(BackupFile()));  // a folder in the backup's place
  const HostText imported = work_.Join("a.ini");
  WriteTestFile(imported, "[编辑框]\r\n编辑框3=D:\\新\r\n");
  host_.openFileAnswer = imported;
  EXPECT_FALSE(EndsTheProcess([&] { ImportSettings(window_, host_); }));
  EXPECT_EQ(ReadTestFile(SettingsFile()), before);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages()[0].find(BackupFile()), Text::npos) << window_.Messages()[0];
}

// The restart fails after the file was replaced: the window takes the
// imported states, so that closing it stores them and not the old ones.
TEST_F(SettingsFileButtonsTest, ImportWhoseRestartFailsShowsTheImportedStates) {
  MemoryWindow imported = FreshWindow();
  imported.SetSelection("组合框1", 3);
  imported.SetEditText(kOutputDirectoryBox, "D:\\导入");
  const HostText importedFile = work_.Join("a.ini");
  // StoreSettingsIn writes the states of imported to a file of the test's choice, which becomes
  // the file to import.
  StoreSettingsIn(host_, host_, imported, importedFile);

  ChangeSomeStates(window_);
  window_.SetEditText(kCityBox, "北京");
  StoreSettings(host_, host_, window_);
  host_.openFileAnswer = importedFile;
  // The script is written, but launching it fails after the settings file was replaced.
  host_.launchFails = true;
  EXPECT_FALSE(EndsTheProcess([&] { ImportSettings(window_, host_); }));
  // Other messages come before the restart failure; only the last one is checked.
  EXPECT_EQ(window_.Messages().back(), kRestartFailedMessage);

  imported.SetEditText(kCityBox, "北京");  // the city is no setting: it stays
  EXPECT_EQ(SnapshotOf(window_), SnapshotOf(imported));
  // Closing stores the window's states, which must be the imported ones.
  CloseMainWindow(window_, host_, host_);
  EXPECT_EQ(ReadTestFile(SettingsFile()), ReadTestFile(importedFile));
}

TEST_F(SettingsFileButtonsTest, ResetKeepsABackupDeletesTheSettingsAndRestarts) {
  ChangeSomeStates(window_);
  StoreSettings(host_, host_, window_);
  const Bytes previous = ReadTestFile(SettingsFile());
  // Questions are answered No unless told otherwise.
  window_.AnswerQuestionsWith(true);
  EXPECT_TRUE(EndsTheProcess([&] { ResetSettings(window_, host_); }));
  EXPECT_FALSE(host_.FileExists(SettingsFile()));
  EXPECT_EQ(ReadTestFile(BackupFile()), previous);
  // The question names where the backup goes.
  EXPECT_EQ(window_.Questions(), std::vector<Text>{ResetQuestion(BackupFile())});
  EXPECT_EQ(window_.Messages(),
            std::vector<Text>{SettingsReplacedMessage("设置已重置。", BackupFile())});
  ExpectRestartScriptStarted();
}

// Reset throws away the lists and every rule: it asks first, names what
// goes and where the backup is kept, and a No changes nothing.
TEST_F(SettingsFileButtonsTest, ResetAnsweredNoChangesNothing) {
  ChangeSomeStates(window_);
  StoreSettings(host_, host_, window_);
  const Bytes previous = ReadTestFile(SettingsFile());
  const Text before = SnapshotOf(window_);
  EXPECT_FALSE(EndsTheProcess([&] { ResetSettings(window_, host_); }));
  ASSERT_EQ(window_.Questions().size(), 1u);
  // Line breaks are removed so that words split across lines still match.
  const Text question = ReplaceAll(window_.Questions()[0], "\n", "");
  for (const char* named : {"命名元素", "甲方名称", "专业名称", "生成路径", "自定义模板", "备份"}) {
    EXPECT_NE(question.find(named), Text::npos) << named;
  }
  EXPECT_NE(question.find(BackupFile()), Text::npos) << question;
  EXPECT_EQ(ReadTestFile(SettingsFile()), previous);
  EXPECT_FALSE(host_.FileExists(BackupFile()));
  EXPECT_TRUE(host_.launches.empty());
  EXPECT_TRUE(window_.Messages().empty());
  EXPECT_EQ(SnapshotOf(window_), before);
}

TEST_F(SettingsFileButtonsTest, ResetWithoutSettingsFileStillRestarts) {
  window_.AnswerQuestionsWith(true);
  EXPECT_TRUE(EndsTheProcess([&] { ResetSettings(window_, host_); }));
  // The question gets an empty backup path.
  EXPECT_EQ(window_.Questions(), std::vector<Text>{ResetQuestion("")}) << "no backup promised";
  EXPECT_FALSE(host_.FileExists(BackupFile()));
  ExpectRestartScriptStarted();
}

TEST_F(SettingsFileButtonsTest, ResetThatCannotDeleteChangesNothingAndSaysSo) {
  StoreSettings(host_, host_, window_);
  const Bytes before = ReadTestFile(SettingsFile());
  // Deleting the settings file fails: the file stays, no restart is tried and the message names
  // the file.
  host_.deleteFails = true;
  window_.AnswerQuestionsWith(true);
  EXPECT_FALSE(EndsTheProcess([&] { ResetSettings(window_, host_); }));
  EXPECT_EQ(ReadTestFile(SettingsFile()), before);
  EXPECT_TRUE(host_.launches.empty());
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages()[0].find(SettingsFile()), Text::npos) << window_.Messages()[0];
}

// The restart fails after the file was deleted: the window shows the
// first-start states, so that closing it cannot bring the old ones back.
TEST_F(SettingsFileButtonsTest, ResetWhoseRestartFailsShowsTheFirstStartStates) {
  ChangeSomeStates(window_);
  window_.SetEditText(kProjectNameBox, "某项目");
  StoreSettings(host_, host_, window_);
  // The restart fails after the settings file is gone.
  host_.launchFails = true;
  window_.AnswerQuestionsWith(true);
  EXPECT_FALSE(EndsTheProcess([&] { ResetSettings(window_, host_); }));
  EXPECT_EQ(window_.Messages().back(), kRestartFailedMessage);

  MemoryWindow firstStart = FreshWindow();
  firstStart.SetEditText(kProjectNameBox, "某项目");  // no setting: it stays
  EXPECT_EQ(SnapshotOf(window_), SnapshotOf(firstStart));
  CloseMainWindow(window_, host_, host_);
  MemoryWindow next = FreshWindow();
  RestoreSettings(host_, host_, next);
  // The first-start states stored on close restore as first-start states in the next window.
  EXPECT_EQ(SnapshotOf(next), SnapshotOf(FreshWindow()));
}

TEST_F(SettingsFileButtonsTest, RestartReplacesAnOldScriptAndTakesTheGivenDelay) {
  // The old script is 500 bytes, longer than the new one, so leftover bytes would show.
  WriteTestFile(RestartScript(), std::string(500, 'x'));
  // The result is discarded because a successful restart ends by throwing.
  EXPECT_TRUE(EndsTheProcess([&] { static_cast<void>(RestartProgram(host_, host_, host_, 5)); }));
  EXPECT_EQ(ReadTestFile(RestartScript()), RestartScriptOf(real_->ShortPathOf(ProgramFile()), 5));
}

TEST_F(SettingsFileButtonsTest, MissingProgramFileWritesAndStartsNothing) {
  host_.programFileName = "gone.exe";
  // The program file is checked before any script is written or launched.
  EXPECT_EQ(RestartProgram(host_, host_, host_), RestartFailure::ProgramFileMissing);
  EXPECT_FALSE(host_.FileExists(RestartScript()));
  EXPECT_TRUE(host_.launches.empty());
}

TEST_F(SettingsFileButtonsTest, ScriptThatCannotBeWrittenKeepsTheProgramRunning) {
  // The reset itself succeeds, so its message comes first and the restart failure follows; the
  // window stays open.
  ASSERT_TRUE(host_.MakeDirectory(RestartScript()));  // a folder in the script's place
  StoreSettings(host_, host_, window_);
  window_.AnswerQuestionsWith(true);
  EXPECT_FALSE(EndsTheProcess([&] { ResetSettings(window_, host_); }));
  EXPECT_TRUE(host_.launches.empty());
  EXPECT_EQ(window_.Messages(),
            (std::vector<Text>{SettingsReplacedMessage("设置已重置。", BackupFile()),
                               kRestartFailedMessage}));
  EXPECT_FALSE(window_.IsDestroyed());
}

TEST_F(SettingsFileButtonsTest, ScriptThatCannotBeStartedIsRemovedAndTheProgramRuns) {
  host_.launchFails = true;
  // One launch was tried, and the script it would have run is deleted.
  EXPECT_EQ(RestartProgram(host_, host_, host_), RestartFailure::ScriptNotStarted);
  EXPECT_EQ(host_.launches.size(), 1u);
  EXPECT_FALSE(host_.FileExists(RestartScript()));
}

// The settings buttons of the window run the commands once they are bound.
TEST_F(SettingsFileButtonsTest, ButtonsRunExportImportAndReset) {
  MainWindowCommands commands(window_, host_);
  // The commands listen to the window, and then the settings buttons are bound to export, import
  // and reset.
  commands.Listen();
  BindSettingsCommands(commands, window_, host_);

  host_.folderAnswer = work_.path();
  // 更多设置3 exports, 更多设置2 imports and 更多设置1 resets.
  window_.Click("更多设置3");
  EXPECT_TRUE(host_.FileExists(work_.Join("Tarnwick配置文件.ini")));

  window_.Click("更多设置2");  // cancelled
  EXPECT_EQ(host_.openFileSetups.size(), 1u);

  // The first click meets the default No, so the settings file stays.
  window_.Click("更多设置1");  // answered No
  EXPECT_TRUE(host_.FileExists(SettingsFile()));
  window_.AnswerQuestionsWith(true);
  EXPECT_TRUE(EndsTheProcess([&] { window_.Click("更多设置1"); }));
  EXPECT_FALSE(host_.FileExists(SettingsFile()));
  ExpectRestartScriptStarted();
}

}  // namespace
}  // namespace tarnwick
