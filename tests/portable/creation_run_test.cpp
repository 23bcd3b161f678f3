// The creation run on the in-memory main window and the platform's real
// host, with every host call recorded: the order of the steps, the template
// chosen, the paths and command line handed on, and the cases where the run
// refuses or stops and tells the user.
#include "creation/creation_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/naming/name_check.h"
#include "creation/creation_run_texts.h"
#include "host/code_page.h"
#include "resources/default_template.h"
#include "settings/control_states.h"
#include "settings/settings_store.h"
#include "tests/support/folder_tree.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/memory_window.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/zip_builder.h"
#include "ui/creation_press.h"
#include "ui/main_window_description.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using testing::TreeOf;
using namespace control_names;
using testing::HostCall;
using testing::ReadTestFile;
using testing::RecordingHost;
using testing::TempDir;
using testing::UnreadableFolderHost;
using testing::WriteTestFile;
using testing::ZipBuilder;

const std::set<Text> kTemplateTree = testing::TemplateTree();

constexpr char kExampleName[] = "2304BJ北京某项目";

// The example of the window: 1 April 2023, city 北京, project 某项目, the
// initial slots (date, initials, city, project) and date format 0.
class CreationRunTest : public ::testing::Test {
 protected:
  CreationRunTest() {
    host_.SetObserver([this](const HostCall&) { destroyedDuringCall_ |= window_.IsDestroyed(); });
    window_.SetEditText(kOutputDirectoryBox, OutputDirectory());
  }

  HostText OutputDirectory() const { return work_.Join("Projects"); }
  HostText FolderPath() const { return OutputDirectory() + "\\" + kExampleName; }
  HostText DefaultArchivePath() const { return documents_.Join(kDefaultArchiveName); }
  HostText SettingsFile() const { return documents_.Join("QKVA.ini"); }

  CreationOutcome Run(const CreationRunOptions& options = {}) {
    return RunCreation(window_, HostsOf(host_), trackedCity_, trackedProjectName_, options);
  }

  // Nothing written, created, started or stored, and the window still open.
  void ExpectNothingDone() {
    EXPECT_EQ(
        host_.CallsOf({"WriteFileBytes", "MakeDirectory", "CreateForWriting", "CreateShortcut",
                       "LaunchCommand", "LockExclusively", "ReplaceFileAtomically"}),
        std::vector<HostCall>());
    EXPECT_TRUE(TreeOf(documents_.fsPath()).empty());
    EXPECT_TRUE(TreeOf(work_.fsPath()).empty());
    EXPECT_FALSE(window_.IsDestroyed());
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  RecordingHost host_{*real_};
  MemoryWindow window_{MainWindowDescription(), {2023, 4, 1}};
  Text trackedCity_ = "北京";
  Text trackedProjectName_ = "某项目";
  bool destroyedDuringCall_ = false;
};

TEST_F(CreationRunTest, StepsInOrder) {
  ASSERT_TRUE(fs::create_directory(testing::FsPath(OutputDirectory())));
  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::Created);

  // Each call as the step it belongs to; the extraction is everything that
  // touches the archive or makes the folders inside the project folder.
  std::vector<std::string> steps;
  for (const HostCall& call : host_.Calls()) {
    std::string step;
    if ((call.operation == "ReplaceFileAtomically" || call.operation == "ReadFileBytes") &&
        call.first == DefaultArchivePath()) {
      step = "write built-in archive";
    } else if (call.operation == "MakeDirectory" && call.first == OutputDirectory()) {
      step = "make output directory";
    } else if (call.operation == "MakeDirectory" && call.first == FolderPath()) {
      step = "make project folder";
    } else if ((call.operation == "OpenForReading" && call.first == DefaultArchivePath()) ||
               (call.operation == "MakeDirectory" && call.first.starts_with(FolderPath()))) {
      step = "extract";
    } else if (call.operation == "CreateShortcut") {
      step = "shortcut";
    } else if (call.operation == "LaunchCommand") {
      step = "file manager";
    } else if (call.operation == "LockExclusively" ||
               (call.operation == "ReplaceFileAtomically" && call.first == SettingsFile())) {
      step = "store settings";
    } else if (call.operation == "WriteFileBytes" || call.operation == "MakeDirectory" ||
               call.operation == "CreateForWriting" || call.operation == "ReplaceFileAtomically") {
      step = "unexpected write";
    }
    if (!step.empty() && (steps.empty() || steps.back() != step)) steps.push_back(step);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"write built-in archive", "make output directory",
                                             "make project folder", "extract", "shortcut",
                                             "store settings", "file manager"}));
  EXPECT_FALSE(destroyedDuringCall_) << "the window goes only after the last step";
  EXPECT_TRUE(window_.IsDestroyed());
  EXPECT_TRUE(window_.Messages().empty());
  EXPECT_EQ(TreeOf(testing::FsPath(FolderPath())), kTemplateTree);
}

TEST_F(CreationRunTest, ExampleFolderShortcutAndQuotedCommandLine) {
  ASSERT_TRUE(fs::create_directory(testing::FsPath(OutputDirectory())));
  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.folderName, kExampleName);
  EXPECT_EQ(outcome.folderPath, FolderPath());
  EXPECT_TRUE(fs::is_directory(testing::FsPath(FolderPath())));

  const HostText link = desktop_.path() + "\\" + kExampleName;
  EXPECT_EQ(host_.CallsOf({"CreateShortcut"}),
            (std::vector<HostCall>{{"CreateShortcut", link, FolderPath()}}));
#ifdef _WIN32
  EXPECT_TRUE(fs::exists(testing::FsPath(link + ".lnk")));
#else
  EXPECT_TRUE(fs::is_symlink(testing::FsPath(link)));
#endif
  EXPECT_EQ(
      host_.CallsOf({"LaunchCommand"}),
      (std::vector<HostCall>{{"LaunchCommand", "explorer.exe \"" + FolderPath() + "\"", ""}}));
  EXPECT_EQ(trackedCity_, "北京");
}

// A comma or blanks in the name stay inside the quotes of the command line.
TEST_F(CreationRunTest, CommandLineQuotesNameWithCommaAndBlanks) {
  window_.SetSelection(kSlotBoxes[4], static_cast<int>(ElementKind::CustomCharacters));
  window_.SetEditText(kCustomCharactersBox, ", 第二期");
  const CreationOutcome outcome = Run();
  const HostText folder = OutputDirectory() + "\\" + kExampleName + ", 第二期";
  EXPECT_EQ(outcome.folderPath, folder);
  EXPECT_TRUE(fs::is_directory(testing::FsPath(folder)));
  EXPECT_EQ(host_.CallsOf({"LaunchCommand"}),
            (std::vector<HostCall>{{"LaunchCommand", "explorer.exe \"" + folder + "\"", ""}}));
}

TEST_F(CreationRunTest, StoresTheStatesAtTheClick) {
  window_.SetEditText(kSeparatorBox, " ");
  Run();
  EXPECT_EQ(IniRead(host_, SettingsFile(), "编辑框", kOutputDirectoryBox), OutputDirectory());
  EXPECT_EQ(IniRead(host_, SettingsFile(), "编辑框", kSeparatorBox), "[kg]");
  EXPECT_EQ(IniRead(host_, SettingsFile(), "编辑框", kCityBox), "") << "not stored";
  EXPECT_NE(IniRead(host_, SettingsFile(), "组合框", kSlotBoxes[0]), "");
}

TEST_F(CreationRunTest, FullWidthCityIsTrackedHalfWidth) {
  trackedCity_ = "Ｓｈａｎｇｈａｉ";
  EXPECT_EQ(Run().folderName, "2304SHANGHAIShanghai某项目");
  EXPECT_EQ(trackedCity_, "Shanghai");
}

struct ArchiveCase {
  const char* name;
  bool ownArchive;
};

void PrintTo(const ArchiveCase& c, std::ostream* out) { *out << c.name; }

class ArchiveChoiceTest : public CreationRunTest,
                          public ::testing::WithParamInterface<ArchiveCase> {};

// The built-in archive's copy is written in every run; only the user's
// template is read from the disk, the built-in one from the program.
TEST_P(ArchiveChoiceTest, OwnArchiveOrBuiltIn) {
  const HostText own = work_.Join("我的模板.zip");
  WriteTestFile(own, ZipBuilder().Directory("图纸/").File("图纸/说明.txt", "内容").Build());
  if (GetParam().ownArchive) window_.SetEditText(kTemplateBox, own);

  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::Created);
  EXPECT_EQ(ReadTestFile(DefaultArchivePath()), Bytes(DefaultTemplateArchive));
  const HostText chosen = GetParam().ownArchive ? own : DefaultArchivePath();
  EXPECT_EQ(outcome.templatePath, chosen);
  // Apart from the settings file, which the store reads to merge into it.
  std::vector<HostCall> reads;
  for (const HostCall& read : host_.CallsOf({"OpenForReading"})) {
    if (read.first != SettingsFile()) reads.push_back(read);
  }
  EXPECT_EQ(reads.empty(), !GetParam().ownArchive);
  for (const HostCall& read : reads) EXPECT_EQ(read.first, own);
  const std::set<Text> ownTree = {"图纸/", "图纸/说明.txt"};
  EXPECT_EQ(TreeOf(testing::FsPath(FolderPath())), GetParam().ownArchive ? ownTree : kTemplateTree);
}

INSTANTIATE_TEST_SUITE_P(Template, ArchiveChoiceTest,
                         ::testing::Values(ArchiveCase{"Own", true}, ArchiveCase{"BuiltIn", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreationRunTest, ExistingProjectFolderIsFilledAndTheRunGoesOn) {
  const fs::path folder = testing::FsPath(FolderPath());
  ASSERT_TRUE(fs::create_directories(testing::FsPath(FolderPath() + "\\01-甲供资料")));
  WriteTestFile(FolderPath() + "\\旧文件.txt", "保留");

  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::Created);
  EXPECT_TRUE(outcome.folderExisted);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages().front().find("已存在"), Text::npos);
  std::set<Text> expected = kTemplateTree;
  expected.insert("旧文件.txt");
  EXPECT_EQ(TreeOf(folder), expected);
  EXPECT_EQ(ReadTestFile(FolderPath() + "\\旧文件.txt"), "保留");
  EXPECT_EQ(host_.CallsOf({"CreateShortcut"}).size(), 1u);
  EXPECT_EQ(host_.CallsOf({"LaunchCommand"}).size(), 1u);
  EXPECT_TRUE(fs::exists(testing::FsPath(SettingsFile())));
  EXPECT_TRUE(window_.IsDestroyed());
}

// A user's files whose names the template also has survive byte for byte,
// read-only or not; what the template has and the folder lacks is added,
// and the user is told how much was added and kept.
TEST_F(CreationRunTest, ExistingFolderIsOnlyCompleted) {
  const HostText own = work_.Join("模板.zip");
  WriteTestFile(own, ZipBuilder()
                         .Directory("图纸/")
                         .File("图纸/说明.txt", "模板的说明")
                         .File("图纸/清单.txt", "模板的清单")
                         .Directory("模型/")
                         .Build());
  window_.SetEditText(kTemplateBox, own);
  ASSERT_TRUE(fs::create_directories(testing::FsPath(FolderPath() + "\\图纸")));
  WriteTestFile(FolderPath() + "\\图纸\\说明.txt", "用户的说明");
  WriteTestFile(FolderPath() + "\\图纸\\清单.txt", "用户的清单");
  const fs::path readOnly = testing::FsPath(FolderPath() + "\\图纸\\说明.txt");
  fs::permissions(readOnly,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  const CreationOutcome outcome = Run();
  fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(outcome.status, CreationStatus::Created);
  EXPECT_TRUE(outcome.folderExisted);
  EXPECT_EQ(ReadTestFile(FolderPath() + "\\图纸\\说明.txt"), "用户的说明");
  EXPECT_EQ(ReadTestFile(FolderPath() + "\\图纸\\清单.txt"), "用户的清单");
  EXPECT_TRUE(fs::is_directory(testing::FsPath(FolderPath() + "\\模型")));
  EXPECT_EQ(outcome.entriesAdded, 1);
  EXPECT_EQ(outcome.entriesKept, 3);
  ASSERT_EQ(window_.Messages().size(), 1u);
  const Text message = window_.Messages().front();
  EXPECT_NE(message.find("已存在"), Text::npos);
  EXPECT_NE(message.find("补充模板中缺少的 1 项"), Text::npos) << Utf8FromCp936(message);
  EXPECT_NE(message.find("保留原有的 3 项"), Text::npos) << Utf8FromCp936(message);
  EXPECT_EQ(window_.ShownMessages().front().kind, MessageKind::Information);
  EXPECT_TRUE(window_.IsDestroyed());
}

// Entries the extraction refuses are counted and the first is named.
TEST_F(CreationRunTest, PartlyExtractedTemplateNamesTheFirstRefusedEntry) {
  const HostText own = work_.Join("模板.zip");
  WriteTestFile(
      own,
      ZipBuilder().File("好的.txt", "1").File("../外面.txt", "2").File("C:/根.txt", "3").Build());
  window_.SetEditText(kTemplateBox, own);
  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::TemplateFailed);
  ASSERT_EQ(window_.Messages().size(), 1u);
  const Text message = window_.Messages().front();
  EXPECT_NE(message.find("2 项未解压"), Text::npos) << Utf8FromCp936(message);
  EXPECT_NE(message.find("“../外面.txt”"), Text::npos) << Utf8FromCp936(message);
  EXPECT_TRUE(fs::exists(testing::FsPath(FolderPath() + "\\好的.txt")));
  EXPECT_FALSE(fs::exists(testing::FsPath(OutputDirectory() + "\\外面.txt")));
}

// Fields in a template's names take the run's values.
TEST_F(CreationRunTest, FieldsInEntryNamesTakeTheRunsValues) {
  const HostText own = work_.Join("模板.zip");
  WriteTestFile(own, ZipBuilder()
                         .Directory("{项目城市}资料/")
                         .File("{项目城市}资料/{项目名称}-进度表.xlsx", "表")
                         .File("{文件夹名称}.txt", "名")
                         .File("{未知}.txt", "留")
                         .Build());
  window_.SetEditText(kTemplateBox, own);
  EXPECT_EQ(Run().status, CreationStatus::Created);
  EXPECT_EQ(TreeOf(testing::FsPath(FolderPath())),
            (std::set<Text>{"北京资料/", "北京资料/某项目-进度表.xlsx", Text(kExampleName) + ".txt",
                            "{未知}.txt"}));
}

// A value that would make an entry's name unusable refuses the run before
// anything is written, and says which entry.
TEST_F(CreationRunTest, FieldThatMakesABadNameRefusesTheRun) {
  const HostText own = work_.Join("模板.zip");
  WriteTestFile(own, ZipBuilder().File("{自定字符}-说明.txt", "x").Build());
  window_.SetEditText(kTemplateBox, own);
  window_.SetEditText(kCustomCharactersBox, "a/b");
  const std::set<Text> before = TreeOf(work_.fsPath());

  EXPECT_EQ(Run().status, CreationStatus::Refused);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages().front().find("模板中的"), Text::npos)
      << Utf8FromCp936(window_.Messages().front());
  EXPECT_EQ(TreeOf(work_.fsPath()), before);
  EXPECT_TRUE(TreeOf(documents_.fsPath()).empty());
  EXPECT_FALSE(window_.IsDestroyed());
}

// A folder typed into the template box is copied, fields and all; a link
// or a bad name in it is told as for an archive, with the folder's words.
TEST_F(CreationRunTest, FolderAsTheTemplateIsCopied) {
  const HostText own = work_.Join("模板");
  fs::create_directories(testing::FsPath(own + "\\{项目城市}资料"));
  WriteTestFile(own + "\\{项目城市}资料\\{项目名称}-进度表.xlsx", "表");
  WriteTestFile(own + "\\{自定字符}.txt", "x");
  window_.SetEditText(kTemplateBox, own);
  window_.SetEditText(kCustomCharactersBox, "甲");
  EXPECT_EQ(Run().status, CreationStatus::Created);
  EXPECT_EQ(TreeOf(testing::FsPath(FolderPath())),
            (std::set<Text>{"北京资料/", "北京资料/某项目-进度表.xlsx", "甲.txt"}));
  EXPECT_EQ(ReadTestFile(FolderPath() + "\\北京资料\\某项目-进度表.xlsx"), "表");
  // That workbook is no package: it is copied as it is, and the message
  // names it as the template does and says its fields were not filled.
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages().front().find("{项目名称}-进度表.xlsx"), Text::npos)
      << Utf8FromCp936(window_.Messages().front());
}

// The run reads the user's template once: its check before anything is
// made and its fill use the same listing, and an archive is opened once.
TEST_F(CreationRunTest, TheTemplateIsReadOnce) {
  const HostText folder = work_.Join("模板");
  fs::create_directories(testing::FsPath(folder + "\\资料"));
  WriteTestFile(folder + "\\资料\\{项目名称}.txt", "x");
  const HostText archive = work_.Join("模板.zip");
  WriteTestFile(archive, ZipBuilder().Directory("资料/").File("资料/{项目名称}.txt", "x").Build());
  const auto callsOn = [&](const char* operation, const HostText& path) {
    std::size_t count = 0;
    for (const HostCall& call : host_.CallsOf({operation})) count += call.first == path ? 1 : 0;
    return count;
  };

  window_.SetEditText(kTemplateBox, folder);
  EXPECT_EQ(Run().status, CreationStatus::Created);
  EXPECT_EQ(callsOn("ListDirectory", folder + "\\"), 1u);
  EXPECT_EQ(callsOn("ListDirectory", folder + "\\资料"), 1u);

  window_.SetEditText(kOutputDirectoryBox, work_.Join("Other"));
  window_.SetEditText(kTemplateBox, archive);
  EXPECT_EQ(Run().status, CreationStatus::Created);
  EXPECT_EQ(callsOn("OpenForReading", archive), 1u);
  EXPECT_EQ(TreeOf(testing::FsPath(work_.Join("Other") + "\\" + kExampleName)),
            (std::set<Text>{"资料/", "资料/某项目.txt"}));
}

// A file of the user where the project folder would go: the run is refused
// and the file stays as it was.
TEST_F(CreationRunTest, AFileWhereTheFolderWouldGoIsKeptAndTheRunRefused) {
  fs::create_directories(testing::FsPath(OutputDirectory()));
  WriteTestFile(FolderPath(), "the user's file");
  const std::set<Text> before = TreeOf(work_.fsPath());

  EXPECT_EQ(Run().status, CreationStatus::Refused);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_TRUE(window_.Messages().front().starts_with("生成路径中已有同名的文件"))
      << Utf8FromCp936(window_.Messages().front());
  EXPECT_EQ(TreeOf(work_.fsPath()), before);
  EXPECT_EQ(ReadTestFile(FolderPath()), "the user's file");
  EXPECT_TRUE(TreeOf(documents_.fsPath()).empty());
  EXPECT_FALSE(window_.IsDestroyed());
}

// An output folder inside the template folder would copy the template into
// itself: the run is refused before anything is written.
TEST_F(CreationRunTest, ProjectFolderInsideTheTemplateFolderIsRefused) {
  const HostText own = work_.Join("模板");
  fs::create_directories(testing::FsPath(own));
  WriteTestFile(own + "\\说明.txt", "x");
  window_.SetEditText(kTemplateBox, own);
  window_.SetEditText(kOutputDirectoryBox, own + "\\项目");
  const std::set<Text> before = TreeOf(work_.fsPath());

  EXPECT_EQ(Run().status, CreationStatus::Refused);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_TRUE(window_.Messages().front().starts_with("项目文件夹不能建在模板文件夹之内"))
      << Utf8FromCp936(window_.Messages().front());
  EXPECT_EQ(TreeOf(work_.fsPath()), before);
  EXPECT_TRUE(TreeOf(documents_.fsPath()).empty());
  EXPECT_FALSE(window_.IsDestroyed());
}

TEST(TemplateProblemMessageTest, FolderTemplatesAreToldAsFolders) {
  TemplateFillResult fill;
  fill.fromFolder = true;
  fill.status = TemplateFillStatus::PartlyFilled;
  fill.refused = 2;
  fill.firstRefused = "资料\\链接";
  EXPECT_EQ(
      TemplateProblemMessage(fill, "D:\\模板"),
      "模板文件夹未完整复制：2 项未复制（链接、特殊文件或不能用作名称），第一项是“资料\\链接”。"
      "模板文件夹：D:\\模板");
  fill.status = TemplateFillStatus::TemplateUnreadable;
  fill.failedName = "资料";
  fill.reason = "拒绝访问。";
  EXPECT_EQ(TemplateProblemMessage(fill, "D:\\模板"),
            "无法读取模板文件夹中的“资料”（拒绝访问。）。模板文件夹：D:\\模板");
  fill.failedName.clear();
  EXPECT_EQ(TemplateProblemMessage(fill, "D:\\模板"), "无法读取模板文件夹：D:\\模板（拒绝访问。）");
}

// Paths past 259 characters are made, and the user is warned of them.
TEST_F(CreationRunTest, LongPathsAreWarnedOf) {
  trackedProjectName_ = Text(230, 'x');
  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::Created);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages().front().find("259"), Text::npos);
  EXPECT_TRUE(fs::is_directory(testing::FsPath(outcome.folderPath + "\\01-甲供资料\\01现场照片")));
}

// Settings that cannot be stored (the settings file is a folder) are told.
TEST_F(CreationRunTest, SettingsThatCannotBeStoredAreTold) {
  ASSERT_TRUE(fs::create_directory(testing::FsPath(SettingsFile())));
  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::Created);
  EXPECT_TRUE(outcome.settingsFailed);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages().front().find("QKVA.ini"), Text::npos)
      << Utf8FromCp936(window_.Messages().front());
  EXPECT_EQ(window_.ShownMessages().front().kind, MessageKind::Error);
}

// Both directory creations fail when the output directory's parent is
// missing; the extraction makes the whole chain and the run completes.
TEST_F(CreationRunTest, MissingParentsAreMadeByTheExtraction) {
  window_.SetEditText(kOutputDirectoryBox, work_.Join("甲\\乙\\Projects"));
  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::Created);
  EXPECT_EQ(TreeOf(testing::FsPath(outcome.folderPath)), kTemplateTree);
  EXPECT_TRUE(window_.Messages().empty());
  EXPECT_TRUE(window_.IsDestroyed());
}

struct StepOptionsCase {
  const char* name;
  CreationRunOptions options;
  std::vector<std::string> expectedOperations;
  bool storedInDocuments;
};

void PrintTo(const StepOptionsCase& c, std::ostream* out) { *out << c.name; }

class StepOptionsTest : public CreationRunTest,
                        public ::testing::WithParamInterface<StepOptionsCase> {};

TEST_P(StepOptionsTest, StepsLeftOutOrRedirected) {
  CreationRunOptions options = GetParam().options;
  const HostText otherSettings = work_.Join("其他.ini");
  if (!options.settingsPath.empty()) options.settingsPath = otherSettings;
  EXPECT_EQ(Run(options).status, CreationStatus::Created);

  std::vector<std::string> operations;
  for (const HostCall& call :
       host_.CallsOf({"CreateShortcut", "LaunchCommand", "LockExclusively"})) {
    if (operations.empty() || operations.back() != call.operation) {
      operations.push_back(call.operation);
    }
  }
  EXPECT_EQ(operations, GetParam().expectedOperations);
  EXPECT_EQ(fs::exists(testing::FsPath(SettingsFile())), GetParam().storedInDocuments);
  if (!options.settingsPath.empty()) {
    EXPECT_EQ(IniRead(host_, otherSettings, "编辑框", kOutputDirectoryBox), OutputDirectory());
  }
  EXPECT_TRUE(window_.IsDestroyed());
}

INSTANTIATE_TEST_SUITE_P(
    Options, StepOptionsTest,
    ::testing::Values(
        // The settings are stored before the folder opens, so that the note
        // of the run comes before the file manager's window.
        StepOptionsCase{"Window", {}, {"CreateShortcut", "LockExclusively", "LaunchCommand"}, true},
        StepOptionsCase{"NoneOfThem", {false, false, false, "", std::nullopt}, {}, false},
        StepOptionsCase{
            "OnlyStore", {false, false, true, "", std::nullopt}, {"LockExclusively"}, true},
        StepOptionsCase{"StoreElsewhere",
                        {true, false, true, "elsewhere", std::nullopt},
                        {"CreateShortcut", "LockExclusively"},
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  const char* outputDirectory;  // "" or "work": a folder of the test's own
  std::array<ElementKind, kSlotCount> slots;
  const char* separator;
  const char* message;
  const char* projectName = "某项目";
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusalTest : public CreationRunTest, public ::testing::WithParamInterface<RefusalCase> {};

// Without an output directory the folder would go to the root of the
// drive; without a name the template would be poured into the output
// directory itself. The user is told and nothing happens.
TEST_P(RefusalTest, TellsTheUserAndDoesNothing) {
  const RefusalCase& c = GetParam();
  window_.SetEditText(kOutputDirectoryBox, Text(c.outputDirectory) == "work" ? work_.path() : "");
  for (int slot = 0; slot < kSlotCount; ++slot) {
    window_.SetSelection(kSlotBoxes[slot], static_cast<int>(c.slots[slot]));
  }
  window_.SetEditText(kSeparatorBox, c.separator);
  trackedCity_ = "Ｂｅｉｊｉｎｇ";
  trackedProjectName_ = c.projectName;

  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::Refused);
  EXPECT_EQ(window_.Messages(), std::vector<Text>{c.message});
  ExpectNothingDone();
  EXPECT_EQ(trackedCity_, "Ｂｅｉｊｉｎｇ") << "unchanged while the window stays";
}

constexpr std::array<ElementKind, kSlotCount> kInitialSlots = {
    ElementKind::CreationDate, ElementKind::CityInitials, ElementKind::ProjectCity,
    ElementKind::ProjectName,  ElementKind::LeaveBlank,   ElementKind::LeaveBlank};
constexpr std::array<ElementKind, kSlotCount> kAllBlank = {
    ElementKind::LeaveBlank, ElementKind::LeaveBlank, ElementKind::LeaveBlank,
    ElementKind::LeaveBlank, ElementKind::LeaveBlank, ElementKind::SeparatorItem};
// Elements whose values are all empty in the fixture's window.
constexpr std::array<ElementKind, kSlotCount> kEmptyValues = {
    ElementKind::ClientName,       ElementKind::DisciplineName, ElementKind::CustomCharacters,
    ElementKind::CustomCharacters, ElementKind::SeparatorItem,  ElementKind::LeaveBlank};

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        RefusalCase{"NoOutputDirectory", "", kInitialSlots, "", kMissingOutputDirectoryMessage},
        RefusalCase{"NothingAtAll", "", kAllBlank, "", kMissingOutputDirectoryMessage},
        RefusalCase{"AllSlotsBlank", "work", kAllBlank, "", kEmptyFolderNameMessage},
        RefusalCase{"AllSlotsBlankWithSeparator", "work", kAllBlank, "_", kEmptyFolderNameMessage},
        RefusalCase{"EveryValueEmpty", "work", kEmptyValues, "-", kEmptyFolderNameMessage},
        RefusalCase{"NoProjectName", "work", kInitialSlots, "", kMissingProjectNameMessage, ""},
        RefusalCase{"BlankProjectName", "work", kInitialSlots, "_", kMissingProjectNameMessage,
                    " \xA1\xA1 "}),
    [](const auto& info) { return std::string(info.param.name); });

// The project folder cannot be made (its parent is a file): the user gets
// the path and the system's reason, and the run stops there.
TEST_F(CreationRunTest, MissingProjectFolderStopsTheRun) {
  WriteTestFile(work_.Join("文件"), "不是文件夹");
  window_.SetEditText(kOutputDirectoryBox, work_.Join("文件"));
  const HostText folder = work_.Join("文件") + "\\" + kExampleName;

  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::FolderNotCreated);
  const std::vector<HostCall> reasons = host_.CallsOf({"LastErrorMessage"});
  ASSERT_FALSE(reasons.empty());
  EXPECT_FALSE(reasons.front().first.empty());
  EXPECT_EQ(outcome.messages,
            std::vector<Text>{FolderNotCreatedMessage(folder, reasons.front().first)});
  // The box shows it with a long path shortened in the middle.
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_TRUE(window_.Messages().front().starts_with("无法创建项目文件夹："));
  EXPECT_NE(outcome.messages.front().find(kExampleName), Text::npos);
  EXPECT_EQ(host_.CallsOf({"CreateShortcut", "LaunchCommand", "LockExclusively"}),
            std::vector<HostCall>());
  EXPECT_FALSE(window_.IsDestroyed());
  EXPECT_TRUE(TreeOf(desktop_.fsPath()).empty());
}

struct BadTemplateCase {
  const char* name;
  // Makes the template below the work folder and returns its path.
  HostText (*make)(const TempDir& work);
  // The folder whose listing fails, below the template ("": the template
  // itself; nullptr: none).
  const char* unreadable;
  const char* message;  // the start of what the user is told
};

void PrintTo(const BadTemplateCase& c, std::ostream* out) { *out << c.name; }

class BadTemplateTest : public CreationRunTest,
                        public ::testing::WithParamInterface<BadTemplateCase> {};

// A template that cannot be filled from is found before anything is made:
// no project folder, no built-in archive, no shortcut, no settings, no file
// manager, and the window stays for the user to pick another.
TEST_P(BadTemplateTest, RefusesBeforeAnythingIsMade) {
  const HostText templatePath = GetParam().make(work_);
  window_.SetEditText(kTemplateBox, templatePath);
  const std::set<Text> workBefore = TreeOf(work_.fsPath());

  UnreadableFolderHost unreadable(*real_, GetParam().unreadable == nullptr
                                              ? HostText()
                                              : templatePath + "\\" + GetParam().unreadable);
  RecordingHost host(unreadable);
  const CreationOutcome outcome =
      RunCreation(window_, HostsOf(host), trackedCity_, trackedProjectName_, CreationRunOptions{});
  EXPECT_EQ(outcome.status, CreationStatus::Refused);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_TRUE(window_.Messages().front().starts_with(GetParam().message))
      << window_.Messages().front();
  EXPECT_NE(window_.Messages().front().find("模板"), Text::npos);
  EXPECT_EQ(window_.Focused(), kTemplateBox) << "the box the message is about";
  EXPECT_EQ(host.CallsOf({"WriteFileBytes", "MakeDirectory", "CreateForWriting", "CreateShortcut",
                          "LaunchCommand", "LockExclusively", "ReplaceFileAtomically"}),
            std::vector<HostCall>());
  EXPECT_EQ(TreeOf(work_.fsPath()), workBefore);
  EXPECT_TRUE(TreeOf(documents_.fsPath()).empty());
  EXPECT_TRUE(TreeOf(desktop_.fsPath()).empty());
  EXPECT_FALSE(window_.IsDestroyed());
  EXPECT_EQ(trackedCity_, "北京");
}

HostText TextFileTemplate(const TempDir& work) {
  WriteTestFile(work.Join("模板.zip"), "纯文本");
  return work.Join("模板.zip");
}
HostText MissingTemplate(const TempDir& work) { return work.Join("模板.zip"); }
HostText FolderTemplate(const TempDir& work) {
  fs::create_directories(testing::FsPath(work.Join("模板\\资料\\图纸")));
  WriteTestFile(work.Join("模板\\资料\\图纸\\说明.txt"), "x");
  return work.Join("模板");
}

INSTANTIATE_TEST_SUITE_P(
    Template, BadTemplateTest,
    ::testing::Values(BadTemplateCase{"NotAZipFile", TextFileTemplate, nullptr,
                                      "模板文件不是 ZIP 压缩包或已损坏："},
                      BadTemplateCase{"Missing", MissingTemplate, nullptr, "找不到模板文件："},
                      BadTemplateCase{"UnreadableFolder", FolderTemplate, "",
                                      "无法读取模板文件夹："},
                      BadTemplateCase{"UnreadableSubfolder", FolderTemplate, "资料\\图纸",
                                      "无法读取模板文件夹中的“资料\\图纸”"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnsafeNameCase {
  const char* name;
  void (*set)(MemoryWindow&, Text& city, Text& project);
  const char* field;      // the field the message names
  const char* character;  // and what it shows
  const char* focus;      // the control that then has the focus; "" for none
};

void PrintTo(const UnsafeNameCase& c, std::ostream* out) { *out << c.name; }

class UnsafeNameTest : public CreationRunTest,
                       public ::testing::WithParamInterface<UnsafeNameCase> {};

// Each class of name that would nest folders, climb out of the output
// folder, be renamed by the file system or hit a device: the user is told
// which field and character, and nothing is created anywhere.
TEST_P(UnsafeNameTest, RefusesBeforeAnythingIsWritten) {
  ASSERT_TRUE(fs::create_directory(testing::FsPath(OutputDirectory())));
  const std::set<Text> workBefore = TreeOf(work_.fsPath());
  GetParam().set(window_, trackedCity_, trackedProjectName_);
  window_.SetWidth(kCollapsedWidth);

  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::Refused);
  ASSERT_EQ(window_.Messages().size(), 1u);
  const Text message = window_.Messages().front();
  EXPECT_NE(message.find(GetParam().field), Text::npos) << Utf8FromCp936(message);
  EXPECT_NE(message.find(GetParam().character), Text::npos) << message;
  EXPECT_EQ(window_.ShownMessages().front().kind, MessageKind::Warning);
  EXPECT_EQ(TreeOf(work_.fsPath()), workBefore);
  EXPECT_TRUE(TreeOf(documents_.fsPath()).empty());
  EXPECT_TRUE(TreeOf(desktop_.fsPath()).empty());
  EXPECT_FALSE(window_.IsDestroyed());
  // The box the message names has the focus, in the settings panel opened
  // for it where it is there.
  EXPECT_EQ(window_.Focused(), GetParam().focus);
  const ControlDescription* focused = FindControl(MainWindowDescription(), GetParam().focus);
  const bool onPanel = focused != nullptr && !IsInViewAt(*focused, kCollapsedWidth);
  EXPECT_EQ(window_.Width(), onPanel ? kExpandedWidth : kCollapsedWidth);
}

void UseCustomSlot(MemoryWindow& window, TextView custom) {
  window.SetSelection(kSlotBoxes[4], static_cast<int>(ElementKind::CustomCharacters));
  window.SetEditText(kCustomCharactersBox, custom);
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnsafeNameTest,
    ::testing::Values(
        UnsafeNameCase{"SlashInProject",
                       [](MemoryWindow&, Text&, Text& project) { project = "住宅/办公"; },
                       "项目名称", "“/”", kProjectNameBox},
        UnsafeNameCase{"FullWidthSlashInCity",
                       [](MemoryWindow&, Text& city, Text&) { city = "北京／海淀"; }, "项目城市",
                       "“/”", kCityBox},
        UnsafeNameCase{
            "SeparatorClimbsOut",
            [](MemoryWindow& w, Text&, Text&) { w.SetEditText(kSeparatorBox, "\\..\\..\\"); },
            "分隔符号", "“\\”", kSeparatorBox},
        UnsafeNameCase{"ColonInClient",
                       [](MemoryWindow& w, Text&, Text&) {
                         w.SetSelection(kSlotBoxes[4], static_cast<int>(ElementKind::ClientName));
                         w.SetComboText(kClientBox, "甲方:一期");
                       },
                       "甲方名称", "“:”", kClientBox},
        UnsafeNameCase{"ControlCharacterInDiscipline",
                       [](MemoryWindow& w, Text&, Text&) {
                         w.SetSelection(kSlotBoxes[4],
                                        static_cast<int>(ElementKind::DisciplineName));
                         w.SetComboText(kDisciplineBox, "景观\x01");
                       },
                       "专业名称", "0x01", kDisciplineBox},
        UnsafeNameCase{"QuestionInCustom",
                       [](MemoryWindow& w, Text&, Text&) { UseCustomSlot(w, "第二期?"); },
                       "自定字符", "“?”", kCustomCharactersBox},
        UnsafeNameCase{"TrailingSpace",
                       [](MemoryWindow& w, Text&, Text&) { UseCustomSlot(w, "二期 "); }, "自定字符",
                       "空格", kCustomCharactersBox},
        UnsafeNameCase{"TrailingDot",
                       [](MemoryWindow& w, Text&, Text&) { UseCustomSlot(w, "v2."); }, "自定字符",
                       "句点", kCustomCharactersBox},
        UnsafeNameCase{"DotDot",
                       [](MemoryWindow& w, Text& city, Text& project) {
                         city.clear();
                         project.clear();
                         for (int slot = 0; slot < kSlotCount; ++slot) {
                           w.SetSelection(kSlotBoxes[slot],
                                          static_cast<int>(ElementKind::LeaveBlank));
                         }
                         UseCustomSlot(w, "..");
                       },
                       "文件夹名称", "“..”", ""},
        UnsafeNameCase{"OnlySpaces",
                       [](MemoryWindow& w, Text& city, Text& project) {
                         city.clear();
                         project = "   ";
                         w.SetSelection(kSlotBoxes[0], static_cast<int>(ElementKind::LeaveBlank));
                       },
                       "请填写项目名称", "项目名称", kProjectNameBox},
        UnsafeNameCase{"TooLong",
                       [](MemoryWindow&, Text&, Text& project) { project = Text(250, 'x'); },
                       "文件夹名称", "个字符", ""},
        UnsafeNameCase{
            "RelativeOutputDirectory",
            [](MemoryWindow& w, Text&, Text&) { w.SetEditText(kOutputDirectoryBox, "Projects"); },
            "生成路径", "完整路径", kOutputDirectoryBox}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a Documents or desktop folder the steps that need them are told
// and skipped; nothing goes to the current directory instead.
class NoSpecialFoldersHost : public testing::ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  HostText SpecialFolderPath(SpecialFolder) override { return {}; }
};

TEST_F(CreationRunTest, MissingDocumentsAndDesktopWriteNothingElsewhere) {
  const fs::path previous = fs::current_path();
  TempDir current;
  fs::current_path(current.fsPath());
  NoSpecialFoldersHost host(host_);
  const CreationOutcome outcome =
      RunCreation(window_, HostsOf(host), trackedCity_, trackedProjectName_);
  fs::current_path(previous);

  EXPECT_TRUE(TreeOf(current.fsPath()).empty());
  // The built-in template needs no copy in Documents.
  EXPECT_EQ(outcome.status, CreationStatus::Created);
  EXPECT_EQ(outcome.entriesAdded, 18);
  EXPECT_TRUE(outcome.shortcutFailed);
  EXPECT_TRUE(outcome.settingsFailed);
  EXPECT_TRUE(fs::is_directory(testing::FsPath(FolderPath())));
  ASSERT_EQ(window_.Messages().size(), 1u);
  const Text message = window_.Messages().front();
  EXPECT_EQ(message.find("内置模板"), Text::npos) << message;
  EXPECT_NE(message.find("桌面"), Text::npos) << message;
  EXPECT_NE(message.find("设置未保存"), Text::npos) << message;
  EXPECT_TRUE(window_.IsDestroyed());
}

// A project of the same name in another output folder keeps the first
// one's shortcut and gets one of its own, numbered as Windows numbers a
// second item, and the user hears its name; completing that folder again
// makes no third shortcut.
TEST_F(CreationRunTest, SameNameElsewhereGetsANumberedShortcut) {
  ASSERT_EQ(Run().status, CreationStatus::Created);
  const HostText firstLink = desktop_.path() + "\\" + kExampleName;
  const HostText otherFolder = work_.Join("其他\\") + kExampleName;
  const auto runElsewhere = [&] {
    MemoryWindow other{MainWindowDescription(), {2023, 4, 1}};
    other.SetEditText(kOutputDirectoryBox, work_.Join("其他"));
    Text city = "北京";
    const CreationOutcome outcome = RunCreation(other, HostsOf(host_), city, "某项目");
    EXPECT_EQ(outcome.status, CreationStatus::Created);
    EXPECT_FALSE(outcome.shortcutFailed);
    return other.Messages();
  };

  const Text secondName = Text(kExampleName) + " (2)";
  EXPECT_EQ(runElsewhere(), std::vector<Text>{ShortcutRenamedNote(kExampleName, secondName)});
  EXPECT_TRUE(host_.IsSameItem(*host_.ShortcutTarget(firstLink), FolderPath()));
  const HostText secondLink = desktop_.path() + "\\" + secondName;
  ASSERT_TRUE(host_.ShortcutTarget(secondLink));
  EXPECT_TRUE(host_.IsSameItem(*host_.ShortcutTarget(secondLink), otherFolder));

  const std::size_t shortcutsMade = host_.CallsOf({"CreateShortcut"}).size();
  const std::vector<Text> again = runElsewhere();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0].find("已存在"), Text::npos) << again[0];
  EXPECT_EQ(host_.CallsOf({"CreateShortcut"}).size(), shortcutsMade);
  EXPECT_EQ(host_.ShortcutTarget(desktop_.path() + "\\" + kExampleName + " (3)"), std::nullopt);
}

// A failed shortcut or file manager is told, and the outcome says so.
class FailingShellHost : public testing::ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  bool CreateShortcut(const HostText&, const HostText&) override { return false; }
  bool LaunchCommand(const HostText&, bool, ShowMode) override { return false; }
};

TEST_F(CreationRunTest, FailedShortcutAndFileManagerAreTold) {
  FailingShellHost host(host_);
  const CreationOutcome outcome =
      RunCreation(window_, HostsOf(host), trackedCity_, trackedProjectName_);
  EXPECT_EQ(outcome.status, CreationStatus::Created);
  EXPECT_TRUE(outcome.shortcutFailed);
  EXPECT_TRUE(outcome.fileManagerFailed);
  // The shortcut is told before the file manager is started, its failure after.
  ASSERT_EQ(window_.Messages().size(), 2u);
  EXPECT_NE(window_.Messages()[0].find("快捷方式"), Text::npos);
  EXPECT_NE(window_.Messages()[1].find("文件管理器"), Text::npos);
  EXPECT_EQ(window_.ShownMessages()[0].kind, MessageKind::Error);
  EXPECT_EQ(window_.ShownMessages()[1].kind, MessageKind::Error);
  EXPECT_TRUE(window_.IsDestroyed());
}

// A message box shown after the folder's window opens would lie under it:
// whatever the run has to tell is shown first.
TEST_F(CreationRunTest, MessagesComeBeforeTheFileManager) {
  ASSERT_TRUE(fs::create_directories(testing::FsPath(FolderPath())));
  std::vector<std::size_t> messagesAtLaunch;
  host_.SetObserver([this, &messagesAtLaunch](const HostCall& call) {
    if (call.operation == "LaunchCommand") messagesAtLaunch.push_back(window_.Messages().size());
  });
  Run();
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages().front().find("已存在"), Text::npos);
  EXPECT_EQ(messagesAtLaunch, std::vector<std::size_t>{1}) << "the note was shown first";
}

// The built-in archive is rewritten only when its bytes differ, and then
// as a whole (a second instance never reads half of it).
TEST_F(CreationRunTest, BuiltInArchiveWrittenOnlyWhenItDiffers) {
  WriteTestFile(DefaultArchivePath(), "旧的内容");
  Run();
  EXPECT_EQ(ReadTestFile(DefaultArchivePath()), Bytes(DefaultTemplateArchive));
  const auto archiveWrites = [this](RecordingHost& host) {
    std::vector<HostCall> writes;
    for (const HostCall& call : host.CallsOf({"ReplaceFileAtomically", "WriteFileBytes"})) {
      if (call.first == DefaultArchivePath()) writes.push_back(call);
    }
    return writes.size();
  };
  EXPECT_EQ(archiveWrites(host_), 1u);

  MemoryWindow second{MainWindowDescription(), {2023, 4, 2}};
  second.SetEditText(kOutputDirectoryBox, OutputDirectory());
  RecordingHost again{*real_};
  RunCreation(second, HostsOf(again), trackedCity_, trackedProjectName_);
  EXPECT_EQ(archiveWrites(again), 0u);
}

// A preview reads the window and changes nothing, not even the tracked city.
TEST_F(CreationRunTest, PlanReadsWithoutChanging) {
  trackedCity_ = "Ｂｅｉｊｉｎｇ";
  const CreationPlan plan = PlanCreation(window_, trackedCity_, trackedProjectName_);
  EXPECT_EQ(plan.folderName, "2304BEIJINGBeijing某项目");
  EXPECT_EQ(plan.folderPath, OutputDirectory() + "\\2304BEIJINGBeijing某项目");
  EXPECT_EQ(plan.halfWidthCity, "Beijing");
  EXPECT_TRUE(plan.refusal.empty());
  EXPECT_EQ(trackedCity_, "Ｂｅｉｊｉｎｇ");
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace
}  // namespace tarnwick
