// The creation run with a project number in the name or the register box
// on: the folder is made under the register's lock with the next number,
// the register gets its row, and a register that cannot be had makes
// nothing. The name line shows the number a press would take.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "core/numbers/number_claim.h"
#include "core/numbers/number_format_file.h"
#include "host/code_page.h"
#include "tests/support/folder_tree.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/memory_window.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "ui/creation_press.h"
#include "ui/main_window_description.h"
#include "ui/name_line.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using namespace control_names;
using testing::ReadTestFile;
using testing::TempDir;
using testing::WriteTestFile;

// The real host, but a claim waits a short time for a held register.
class ShortWaitHost final : public testing::ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  // Whatever wait the caller asks for, the claim waits a fixed 300, so a held register fails
  // quickly.
  LockedAppendResult OpenLockedForAppending(const HostText& path, int) override {
    return ForwardingHost::OpenLockedForAppending(path, 300);
  }
};

// 1 April 2026, city 北京, project 某项目; the name is the number, a space
// and the project name.
class CreationRunNumberTest : public ::testing::Test {
 protected:
  CreationRunNumberTest() { Prepare(window_); }

  // Output folder Out(), a single-space separator, and slots holding the number and then the
  // project name, giving names such as "2026-001 某项目".
  void Prepare(MemoryWindow& window) {
    window.SetEditText(kOutputDirectoryBox, Out());
    window.SetEditText(kSeparatorBox, " ");
    SetSlots({ElementKind::ProjectNumber, ElementKind::ProjectName}, window);
  }

  void SetSlots(const std::vector<ElementKind>& kinds) { SetSlots(kinds, window_); }
  // Every one of the kSlotCount slot boxes is set, and slots past the given kinds get LeaveBlank.
  // The selection index is the enum's value.
  static void SetSlots(const std::vector<ElementKind>& kinds, MemoryWindow& window) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const ElementKind kind =
          slot < static_cast<int>(kinds.size()) ? kinds[slot] : ElementKind::LeaveBlank;
      window.SetSelection(kSlotBoxes[slot], static_cast<int>(kind));
    }
  }

  // Not created by the fixture: some tests call MakeOut, and others let the run create it.
  HostText Out() const { return work_.Join("项目"); }
  HostText Register() const { return Out() + "\\" + kRegisterFileName; }
  bool HasRegister() const { return fs::exists(testing::FsPath(Register())); }
  RegisterTable ReadTable() const { return ReadRegister(ReadTestFile(Register())); }

  CreationOutcome Run() { return Run(window_); }
  // Shortcut, file manager and settings store are off, so a run touches only the output folder and
  // its register. givenNumber_ passes an optional fixed number through.
  CreationOutcome Run(MemoryWindow& window) {
    CreationRunOptions options;
    options.createShortcut = false;
    options.openFileManager = false;
    options.storeSettings = false;
    options.givenNumber = givenNumber_;
    Text city = "北京";
    return RunCreation(window, HostsOf(host_), city, project_, options);
  }

  // create_directories returns false when the folder already exists, so this runs at most once per
  // test.
  void MakeOut() { ASSERT_TRUE(fs::create_directories(testing::FsPath(Out()))); }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  // Declared after real_, which it forwards to.
  ShortWaitHost host_{*real_};
  MemoryWindow window_{MainWindowDescription(), {2026, 4, 1}};
  std::optional<Text> givenNumber_;
  Text project_ = "某项目";
};

// The default format {年年年年}-{序号3} in 2026 gives the first project year 2026 and sequence 1 padded
// to three digits: "2026-001".
TEST_F(CreationRunNumberTest, TheFirstProjectTakesNumberOneAndIsRecorded) {
  const CreationOutcome outcome = Run();
  // On failure the first message is shown converted from code page 936.
  ASSERT_EQ(outcome.status, CreationStatus::Created) << Utf8FromCp936(window_.Messages().at(0));
  EXPECT_EQ(outcome.number, "2026-001");
  EXPECT_EQ(outcome.folderName, "2026-001 某项目");
  EXPECT_TRUE(outcome.recorded);
  EXPECT_FALSE(outcome.folderExisted);
  EXPECT_TRUE(fs::is_directory(testing::FsPath(Out() + "\\2026-001 某项目")));
  EXPECT_EQ(testing::TreeOf(testing::FsPath(Out() + "\\2026-001 某项目")), testing::TemplateTree());

  const RegisterTable table = ReadTable();
  ASSERT_EQ(table.rows.size(), 1u);
  const std::vector<Text>& row = table.rows[0];
  // Column and expected text pairs; column 8 holds the full folder path, 9 the user and 10 the
  // computer. Column 11 is only matched by pattern because it holds the time of the run.
  const std::vector<std::pair<int, Text>> cells = {
      {0, "2026-001"},       {1, "2026-001 某项目"},
      {2, "2026-04-01"},     {3, "北京"},
      {4, "某项目"},         {8, Out() + "\\2026-001 某项目"},
      {9, host_.UserName()}, {10, host_.ComputerName()}};
  for (const auto& [column, expected] : cells) {
    EXPECT_EQ(table.Cell(row, column), expected) << kRegisterColumns[column];
  }
  EXPECT_TRUE(std::regex_match(table.Cell(row, 11),
                               std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d")))
      << table.Cell(row, 11);

  // The final message names the number taken.
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages()[0].find("2026-001"), Text::npos);
  EXPECT_NE(window_.Messages()[0].find("项目台账"), Text::npos);
}

// {项目编号} in a template's names and files stands for the number the
// press took, not the one the name line showed before another workstation
// took it.
TEST_F(CreationRunNumberTest, TheTemplatesFieldsGetTheNumberTaken) {
  // A template whose file name and content both hold {项目编号}, under an output folder that already
  // exists.
  MakeOut();
  const HostText folder = work_.Join("模板");
  fs::create_directories(testing::FsPath(folder));
  WriteTestFile(folder + "\\{项目编号}-信息.txt", "编号：{项目编号}\r\n");
  window_.SetEditText(kTemplateBox, folder);
  Text city = "北京";
  UpdateNameLine(window_, host_, city, "某项目");
  EXPECT_EQ(window_.LabelText(kNameLine), Text(kNameLineNewFolder) + "2026-001 某项目");
  // Another workstation's folder takes 2026-001 after the line was shown, so the press must take
  // 2026-002 and put it in both the file name and the content.
  ASSERT_TRUE(fs::create_directory(testing::FsPath(Out() + "\\2026-001 别人的项目")));

  const CreationOutcome outcome = Run();
  ASSERT_EQ(outcome.status, CreationStatus::Created) << Utf8FromCp936(window_.Messages().at(0));
  EXPECT_EQ(outcome.number, "2026-002");
  const HostText file = Out() + "\\2026-002 某项目\\2026-002-信息.txt";
  EXPECT_EQ(ReadTestFile(file), "编号：2026-002\r\n");
}

TEST_F(CreationRunNumberTest, TheNameLineShowsTheNumberAPressWouldTakeAndThePressTakesIt) {
  // A folder numbered 004 and a register row numbered 007: the next number follows the highest of
  // both, so it is 008.
  MakeOut();
  ASSERT_TRUE(fs::create_directory(testing::FsPath(Out() + "\\2026-004 旧项目")));
  RegisterRow noted;
  noted.number = "2026-007";
  WriteTestFile(Register(), RegisterAppendBytes("", noted));
  Text city = "北京";
  UpdateNameLine(window_, host_, city, "某项目");
  EXPECT_EQ(window_.LabelText(kNameLine), Text(kNameLineNewFolder) + "2026-008 某项目");
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));

  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.number, "2026-008");
  // Two rows: the noted one and the press's own. A fresh window then shows 009.
  EXPECT_EQ(ReadTable().rows.size(), 2u);
  MemoryWindow next(MainWindowDescription(), {2026, 4, 1});
  Prepare(next);
  UpdateNameLine(next, host_, city, "另一项目");
  EXPECT_EQ(next.LabelText(kNameLine), Text(kNameLineNewFolder) + "2026-009 另一项目");
}

TEST_F(CreationRunNumberTest, AFormatWithAProblemIsRefusedOnTheLineAndByThePress) {
  // A format without a sequence, one with two, and one with a slash. Each is refused on the line
  // in red and by the press, before even the output folder is made.
  for (const Text& format : {Text("{年年}"), Text("{序号}-{序号}"), Text("A/{序号}")}) {
    window_.SetEditText(kNumberFormatBox, format);
    Text city = "北京";
    UpdateNameLine(window_, host_, city, "某项目");
    EXPECT_EQ(window_.LabelText(kNameLine), NumberFormatProblem(format)) << format;
    EXPECT_TRUE(window_.IsLabelRed(kNameLine));
    EXPECT_NE(NumberFormatProblem(format).find("编号格式"), Text::npos);

    const CreationOutcome outcome = Run();
    EXPECT_EQ(outcome.status, CreationStatus::Refused);
    EXPECT_FALSE(fs::exists(testing::FsPath(Out())));
  }
}

// An invalid format is ignored when no slot holds the number.
TEST_F(CreationRunNumberTest, ANumberWithoutTheElementIsNeitherTakenNorShown) {
  // The format matters only to a name that holds the number.
  window_.SetEditText(kNumberFormatBox, "{年年}");
  SetSlots({ElementKind::ProjectName});
  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::Created);
  EXPECT_EQ(outcome.number, "");
  EXPECT_FALSE(outcome.recorded);
  EXPECT_FALSE(HasRegister()) << "no row without a number and with the box off";
}

// With the register box on, an unnumbered project gets a row with an empty number column.
TEST_F(CreationRunNumberTest, TheRegisterBoxRecordsAnUnnumberedProjectButNotAFolderFilledAgain) {
  window_.SetChecked(kRegisterCheckBox, true);
  SetSlots({ElementKind::ProjectName});
  const CreationOutcome first = Run();
  EXPECT_EQ(first.status, CreationStatus::Created);
  EXPECT_TRUE(first.recorded);
  ASSERT_EQ(ReadTable().rows.size(), 1u);
  EXPECT_EQ(ReadTable().Cell(ReadTable().rows[0], kNumberColumn), "");
  EXPECT_EQ(ReadTable().Cell(ReadTable().rows[0], kFolderNameColumn), "某项目");

  // The same folder again is only completed: no second row.
  MemoryWindow next(MainWindowDescription(), {2026, 4, 1});
  Prepare(next);
  next.SetChecked(kRegisterCheckBox, true);
  SetSlots({ElementKind::ProjectName}, next);
  const CreationOutcome again = Run(next);
  EXPECT_TRUE(again.folderExisted);
  EXPECT_FALSE(again.recorded);
  EXPECT_EQ(ReadTable().rows.size(), 1u);
}

TEST_F(CreationRunNumberTest, AHeldRegisterMakesNothingAndSaysWhichFileAndWhy) {
  MakeOut();
  // The register is held open by real_ on this thread; the run on another thread must give up
  // after its short wait.
  LockedAppendResult held = real_->OpenLockedForAppending(Register(), 1000);
  ASSERT_TRUE(held.file);
  CreationOutcome outcome;
  // The lock is another open file's: taken from another thread, as another
  // claim would.
  std::thread([&] { outcome = Run(); }).join();
  EXPECT_EQ(outcome.status, CreationStatus::Refused);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_NE(window_.Messages()[0].find(Register()), Text::npos);
  EXPECT_NE(window_.Messages()[0].find("锁定"), Text::npos);
  // The output folder holds only the register file that the holder created, so the run made
  // nothing.
  EXPECT_EQ(testing::TreeOf(testing::FsPath(Out())), (std::set<Text>{kRegisterFileName}));
  EXPECT_FALSE(window_.IsDestroyed());
  EXPECT_FALSE(fs::exists(testing::FsPath(documents_.Join("文件夹模板.zip"))))
      << "nothing written before the register is had";
}

// The given number 2019-007 is already used by another folder, so the run refuses and names that
// folder; 2019-008 is free and is recorded.
TEST_F(CreationRunNumberTest, AGivenNumberIsTakenUnlessAnotherProjectHasIt) {
  MakeOut();
  ASSERT_TRUE(fs::create_directory(testing::FsPath(Out() + "\\2019-007 别的项目")));
  givenNumber_ = "2019-007";
  const CreationOutcome taken = Run();
  EXPECT_EQ(taken.status, CreationStatus::Refused);
  ASSERT_FALSE(window_.Messages().empty());
  EXPECT_NE(window_.Messages()[0].find("2019-007 别的项目"), Text::npos);
  EXPECT_FALSE(fs::exists(testing::FsPath(Out() + "\\2019-007 某项目")));

  givenNumber_ = "2019-008";
  const CreationOutcome filed = Run();
  EXPECT_EQ(filed.status, CreationStatus::Created);
  EXPECT_EQ(filed.folderName, "2019-008 某项目");
  ASSERT_EQ(ReadTable().rows.size(), 1u);
  EXPECT_EQ(ReadTable().Cell(ReadTable().rows[0], kNumberColumn), "2019-008");
}

// The first numbered project writes the format into the folder; from then
// on the folder's format counts, whatever a window's own setting says.
TEST_F(CreationRunNumberTest, TheFolderKeepsTheFormatOfItsFirstNumberedProject) {
  // The first numbered run writes its format file into the output folder and says so in its
  // message.
  ASSERT_EQ(Run().number, "2026-001");
  const HostText formatFile = Out() + "\\" + kNumberFormatFileName;
  EXPECT_EQ(NumberFormatInFile(ReadTestFile(formatFile)), "{年年年年}-{序号3}");
  EXPECT_NE(window_.Messages().at(0).find(kNumberFormatFileName), Text::npos)
      << "the first says that it wrote the format";

  MemoryWindow other(MainWindowDescription(), {2026, 4, 1});
  Prepare(other);
  // This window's own format differs, but the line, the tooltip and the number follow the folder's
  // file; the message names both formats.
  other.SetEditText(kNumberFormatBox, "B1-{年年}{序号3}");
  Text city = "北京";
  project_ = "另一项目";
  UpdateNameLine(other, host_, city, project_);
  EXPECT_EQ(other.LabelText(kNameLine), Text(kNameLineNewFolder) +
                                            "2026-002 另一项目（编号格式按生成路径中的" +
                                            kNumberFormatFileName + "：{年年年年}-{序号3}）");
  EXPECT_NE(other.ToolTip(kNumberFormatBox).find("{年年年年}-{序号3}"), Text::npos);
  const CreationOutcome second = Run(other);
  EXPECT_EQ(second.number, "2026-002");
  ASSERT_EQ(other.Messages().size(), 1u);
  EXPECT_NE(other.Messages()[0].find("B1-{年年}{序号3}"), Text::npos)
      << "the message names both formats";
  EXPECT_EQ(NumberFormatInFile(ReadTestFile(formatFile)), "{年年年年}-{序号3}") << "kept";

  // A user who edits the file changes the folder's series deliberately.
  WriteTestFile(formatFile, NumberFormatFileBytes("B1-{年年}{序号3}"));
  project_ = "第三个项目";
  MemoryWindow third(MainWindowDescription(), {2026, 4, 1});
  Prepare(third);
  EXPECT_EQ(Run(third).number, "B1-26001");
}

TEST_F(CreationRunNumberTest, AFolderFormatWithAProblemRefusesNamingTheFile) {
  MakeOut();
  // A format file with only a year is refused with the file's name and the same problem text the
  // line shows, before any register is made.
  WriteTestFile(Out() + "\\" + kNumberFormatFileName, "{年年}\r\n");
  const CreationOutcome outcome = Run();
  EXPECT_EQ(outcome.status, CreationStatus::Refused);
  ASSERT_EQ(window_.Messages().size(), 1u);
  EXPECT_EQ(window_.Messages()[0],
            Text("生成路径中的") + kNumberFormatFileName + "：" + NumberFormatProblem("{年年}"));
  EXPECT_FALSE(HasRegister());
}

// The format file is written only by a numbered project.
TEST_F(CreationRunNumberTest, AnUnnumberedRecordWritesNoFormatFile) {
  window_.SetChecked(kRegisterCheckBox, true);
  SetSlots({ElementKind::ProjectName});
  Run();
  EXPECT_TRUE(HasRegister());
  EXPECT_FALSE(fs::exists(testing::FsPath(Out() + "\\" + kNumberFormatFileName)));
}

// A project with the same name and city in the register (or a folder
// holding both) is shown on the line, and a press asks first; No, the
// default, makes nothing.
TEST_F(CreationRunNumberTest, ASimilarProjectIsShownAndAPressAsksFirst) {
  // A register row with the same city and project name but a different folder name.
  MakeOut();
  RegisterRow earlier;
  earlier.number = "2026-003";
  earlier.folderName = "2026-003 北京 某项目";
  earlier.city = "北京";
  earlier.projectName = "某项目";
  WriteTestFile(Register(), RegisterAppendBytes("", earlier));
  Text city = "北京";
  UpdateNameLine(window_, host_, city, "某项目");
  EXPECT_EQ(window_.LabelText(kNameLine),
            "已有同名项目：2026-003 北京 某项目\n" + Text(kNameLineNewFolder) + "2026-004 某项目");
  EXPECT_FALSE(window_.IsLabelRed(kNameLine));

  // Questions are answered No by default, so the run refuses, names the earlier folder, and adds
  // neither a folder nor a row.
  const CreationOutcome declined = Run();
  EXPECT_EQ(declined.status, CreationStatus::Refused);
  ASSERT_EQ(window_.Questions().size(), 1u);
  EXPECT_NE(window_.Questions()[0].find("2026-003 北京 某项目"), Text::npos);
  EXPECT_FALSE(window_.IsDestroyed());
  EXPECT_FALSE(fs::exists(testing::FsPath(Out() + "\\2026-004 某项目")));
  EXPECT_EQ(ReadTable().rows.size(), 1u);

  // With Yes, the run takes the next number after 2026-003 and reports the similar project.
  window_.AnswerQuestionsWith(true);
  const CreationOutcome made = Run();
  EXPECT_EQ(made.status, CreationStatus::Created);
  EXPECT_EQ(made.number, "2026-004");
  EXPECT_EQ(made.similar, std::vector<Text>{"2026-003 北京 某项目"});
}

// Each check of the name line lists the output folder and reads its
// register once; a register unchanged since the last check is not read
// again, one that a press appended a row to is.
TEST_F(CreationRunNumberTest, TheNameLineReadsTheRegisterAgainOnlyWhenItChanged) {
  MakeOut();
  RegisterRow earlier;
  earlier.number = "2026-003";
  earlier.folderName = "2026-003 北京 某项目";
  earlier.city = "北京";
  earlier.projectName = "某项目";
  WriteTestFile(Register(), RegisterAppendBytes("", earlier));
  testing::RecordingHost recording(*real_);
  NameLine line(window_, recording);
  // Counts recorded calls of one operation whose first argument is the given path.
  const auto calls = [&recording](const char* operation, const HostText& path) {
    std::size_t count = 0;
    for (const testing::HostCall& call : recording.CallsOf({operation})) {
      count += call.first == path ? 1 : 0;
    }
    return count;
  };

  line.Update("北京", "某项目");
  EXPECT_EQ(window_.LabelText(kNameLine),
            "已有同名项目：2026-003 北京 某项目\n" + Text(kNameLineNewFolder) + "2026-004 某项目");
  EXPECT_EQ(calls("ListDirectory", Out()), 1u);
  EXPECT_EQ(calls("ReadFileBytes", Register()), 1u);
  // The second check lists the folder again but does not read the unchanged register again.
  line.Update("北京", "某项目");
  EXPECT_EQ(calls("ListDirectory", Out()), 2u);
  EXPECT_EQ(calls("ReadFileBytes", Register()), 1u);

  // Another window's press takes the number.
  MemoryWindow other(MainWindowDescription(), {2026, 4, 1});
  Prepare(other);
  // The other window answers Yes because the similar project exists; its row makes two similar
  // projects and moves the next number to 005.
  other.AnswerQuestionsWith(true);
  ASSERT_EQ(Run(other).number, "2026-004");
  line.Update("北京", "某项目");
  EXPECT_EQ(window_.LabelText(kNameLine), "已有同名项目：2026-003 北京 某项目 等 2 个\n" +
                                              Text(kNameLineNewFolder) + "2026-005 某项目");
  EXPECT_EQ(calls("ReadFileBytes", Register()), 2u);
}

// Another city, or the folder the press would complete, is no similar project.
TEST_F(CreationRunNumberTest, AnotherCityOrTheOwnFolderIsNotAsked) {
  // City and project slots, one folder of another city, and the folder this run would complete;
  // neither counts as similar, so no question is asked.
  MakeOut();
  SetSlots({ElementKind::ProjectCity, ElementKind::ProjectName});
  ASSERT_TRUE(fs::create_directory(testing::FsPath(Out() + "\\上海 某项目")));
  ASSERT_TRUE(fs::create_directory(testing::FsPath(Out() + "\\北京 某项目")));
  const CreationOutcome outcome = Run();
  EXPECT_TRUE(window_.Questions().empty());
  EXPECT_EQ(outcome.status, CreationStatus::Created);
  EXPECT_TRUE(outcome.folderExisted);
}

}  // namespace
}  // namespace tarnwick
