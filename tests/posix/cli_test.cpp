// The built `tarnwick` tool run as a user runs it, in temporary folders,
// with Documents and the desktop moved there through the environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <vector>

#include "core/naming/name_check.h"
#include "core/numbers/project_register.h"
#include "creation/creation_run.h"
#include "host/code_page.h"
#include "host/posix/posix_host.h"
#include "settings/settings_store.h"
#include "tests/support/memory_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"
#include "ui/creation_press.h"

// The test process's environment, copied into each child except for its TARNWICK_ variables.
extern char** environ;

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using testing::ReadTestFile;
using testing::TempDir;
using testing::WriteTestFile;

// The outcome of one run of the tool: exit status, standard output and standard error.
struct ToolRun {
  // Stays -1 when the spawn failed or the child did not exit normally, for instance on a signal;
  // otherwise it is the exit code.
  int status = -1;
  std::string out;  // UTF-8, as printed
  // Raw standard error bytes; tests compare them with code page 936 texts converted to UTF-8.
  std::string err;
};

// Every file and folder below `root`, relative, directories ending in "/".
std::set<std::string> TreeOf(const fs::path& root) {
  std::set<std::string> tree;
  // Errors go through the error code, so a missing root ends the walk with an empty set instead of
  // throwing, and an unreadable folder ends it with what was seen so far.
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::string name = it->path().lexically_relative(root).string();
    // is_directory follows links, so a symbolic link to a folder, such as the desktop shortcut, is
    // listed without "/"; the iterator does not descend into it either.
    if (it->is_directory() && !it->is_symlink()) name += '/';
    tree.insert(name);
  }
  return tree;
}

// The template's folders under a project folder's name, UTF-8.
std::set<std::string> TemplateTreeUnder(const std::string& folder) {
  // The project folder itself is in the set, giving 19 entries: the folder plus the 18 template
  // folders that JSON reports as "added":18.
  std::set<std::string> tree = {folder + "/"};
  for (const char* name :
       {"01-甲供资料/", "01-甲供资料/01现场照片/", "01-甲供资料/02CAD/", "01-甲供资料/03文本/",
        "01-甲供资料/04其他文件/", "02-交流归档/", "02-交流归档/会议纪要/", "02-交流归档/确认文本/",
        "02-交流归档/聊天记录/", "03-参考图片/", "04-CAD初稿/", "05-PPT及文本/",
        "05-PPT及文本/彩平/", "06-SU模型/", "07-效果图/", "08-施工图/", "09-物料信息/",
        "10-后期修改/"}) {
    // The literals are code page 936 Text while TreeOf reports UTF-8 names, so each is converted
    // before insertion.
    tree.insert(folder + "/" + Utf8FromCp936(name));
  }
  return tree;
}

// The combo-box value of a slot box with the nine element items.
Text SlotValue(int selection) {
  // Nine items, each followed by "<|>0" and separated by "<||>", then the selected index and
  // "<|>"; indices count from 0, so SlotValue(3) picks 甲方名称 and SlotValue(8) picks 此项留空.
  return "创建日期<|>0<||>项目城市<|>0<||>城市首字母<|>0<||>甲方名称<|>0<||>专业名称<|>0<||>"
         "项目名称<|>0<||>自定字符<|>0<||>分隔符号<|>0<||>此项留空<|>0<||>" +
         std::to_string(selection) + "<|>";
}

// documents_ and desktop_ are given to the tool as Documents and the desktop through the
// environment; work_ holds inputs and outputs; streams_ holds the captured output.
class CliTest : public ::testing::Test {
 protected:
  // The tool prints native UTF-8 paths joined with "/", so expected paths go through the same
  // conversion.
  static std::string Native(const HostText& path) { return NativePathOf(path).utf8; }
  std::string Out() const { return Native(work_.Join("out")); }
  // The settings file the tool uses in Documents when --settings does not name another.
  HostText SettingsFile() const { return documents_.Join("QKVA.ini"); }

  // Runs the tool; arguments are code page 936 texts, passed on as UTF-8.
  ToolRun Run(const std::vector<Text>& arguments) {
    // posix_spawn takes this path as it is, with no PATH search, so the build directory macro must
    // lead to the built tool.
    const std::string binary = TARNWICK_BINARY_DIR "/app/cli/tarnwick";
    std::vector<std::string> argv = {binary};
    for (const Text& argument : arguments) argv.push_back(Utf8FromCp936(argument));
    const std::string documents =
        documentsElsewhere_.empty() ? Native(documents_.path()) : documentsElsewhere_;
    std::vector<std::string> env = {"TARNWICK_DOCUMENTS=" + documents,
                                    "TARNWICK_DESKTOP=" + Native(desktop_.path())};
    // Inherited TARNWICK_ variables are dropped, so the outer environment cannot redirect the tool
    // and the two set above are the only ones.
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!entry.starts_with("TARNWICK_")) env.push_back(entry);
    }
    const std::string outFile = Native(streams_.Join("out"));
    const std::string errFile = Native(streams_.Join("err"));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error go to files in streams_, which Everything does not look at, so
    // capturing output never counts as a change; O_TRUNC clears what the previous run left.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> argp;
    // These pointers refer into argv and env, which live until Run returns, past the spawn.
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    ToolRun run;
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, binary.c_str(), &actions, nullptr, argp.data(), envp.data());
    // The file actions are needed only by posix_spawn itself and can be released right after it.
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << binary;
    // After a failed spawn, the run keeps status -1 and empty output; the EXPECT above has already
    // recorded the failure.
    if (spawned != 0) return run;
    int status = 0;
    // Waiting for the child first means it has exited and closed both files before they are read.
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadTestFile(streams_.Join("out"));
    run.err = ReadTestFile(streams_.Join("err"));
    return run;
  }

  // The folders the tool may touch, as they are now.
  std::set<std::string> Everything() const {
    std::set<std::string> all;
    // streams_ is not among these, so the captured output files never show up as a change.
    for (const auto* dir : {&documents_, &desktop_, &work_}) {
      for (const std::string& name : TreeOf(dir->fsPath())) {
        // Each name is prefixed with its TempDir's folder name, so equal names under different
        // roots stay apart.
        all.insert(dir->fsPath().filename().string() + "/" + name);
      }
    }
    return all;
  }

  TempDir documents_;
  // Where the tool finds Documents instead, when set.
  std::string documentsElsewhere_;
  TempDir desktop_;
  TempDir work_;
  TempDir streams_;
};

TEST_F(CliTest, CreateWithTheBuiltInTemplate) {
  const ToolRun run = Run({"create", "--city", "北京", "--project", "某项目", "--date",
                           "2023-04-01", "--out", work_.Join("out")});
  EXPECT_EQ(run.status, 0) << run.err;
  // With the defaults, the name is the two-digit year and month, the city's initials, the city and
  // the project, with no separator: 2023-04-01 and 北京 give 2304, BJ and 北京.
  const std::string folder = Utf8FromCp936("2304BJ北京某项目");
  EXPECT_EQ(run.out, Out() + "/" + folder + "\n");
  EXPECT_EQ(run.err, "");
  // Comparing with the full set also shows that nothing else was created under out.
  EXPECT_EQ(TreeOf(work_.fsPath() / "out"), TemplateTreeUnder(folder));
  // The built-in archive is written as by the window; nothing else by default.
  EXPECT_EQ(TreeOf(documents_.fsPath()), std::set<std::string>{Utf8FromCp936(kDefaultArchiveName)});
  EXPECT_TRUE(TreeOf(desktop_.fsPath()).empty());
}

// The built-in template is filled from the program's own bytes: without
// a Documents folder the project is made whole all the same.
TEST_F(CliTest, TheBuiltInTemplateNeedsNoDocumentsFolder) {
  // A path under work_ that is never created, so the tool runs with a Documents folder that is not
  // there.
  documentsElsewhere_ = Native(work_.Join("无此文件夹"));
  const ToolRun run = Run({"create", "--city", "北京", "--project", "某项目", "--date",
                           "2023-04-01", "--out", work_.Join("out")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string folder = Utf8FromCp936("2304BJ北京某项目");
  EXPECT_EQ(TreeOf(work_.fsPath() / "out"), TemplateTreeUnder(folder));
  // documents_ is not given to the tool here, so it must stay empty.
  EXPECT_TRUE(TreeOf(documents_.fsPath()).empty());
}

// The example template the README shows: fields in names and in the
// text files, with the values of the run.
TEST_F(CliTest, TheExampleTemplateIsFilled) {
  const ToolRun run = Run({"create", "--city", "北京", "--project", "某项目", "--client", "某甲方",
                           "--date", "2026-12-13", "--out", work_.Join("out"), "--template",
                           TARNWICK_SOURCE_DIR "/docs/example-template"});
  ASSERT_EQ(run.status, 0) << run.err;
  // HostText paths are written with backslashes, as the Join arguments throughout show; Native
  // turns them into the paths the tool prints.
  const HostText folder = work_.Join("out\\2612BJ北京某项目");
  EXPECT_EQ(
      TreeOf(work_.fsPath() / "out" / Utf8FromCp936("2612BJ北京某项目")),
      (std::set<std::string>{Utf8FromCp936("BJ资料/"), Utf8FromCp936("BJ资料/说明.md"),
                             Utf8FromCp936("某项目-图纸目录.csv"), Utf8FromCp936("项目信息.txt")}));
  // The file is read as UTF-8 and converted to code page 936 before searching it for the code page
  // 936 literals.
  const Text information = Cp936FromUtf8(ReadTestFile(folder + "\\项目信息.txt"));
  for (const char* line : {"项目名称：某项目\n", "项目城市：北京（BJ）\n", "甲方名称：某甲方\n",
                           "项目文件夹：2612BJ北京某项目\n"}) {
    EXPECT_NE(information.find(line), Text::npos) << line;
  }
  // No "{" left means every field in the text was replaced.
  EXPECT_EQ(information.find('{'), Text::npos) << information;
  // Expected byte for byte: a UTF-8 byte order mark, then lines ending in CRLF.
  EXPECT_EQ(ReadTestFile(folder + "\\某项目-图纸目录.csv"),
            "\xEF\xBB\xBF" + Utf8FromCp936("图号,图名,项目\r\nA-01,总平面图,某项目\r\n"
                                           "A-02,首层平面图,某项目\r\n"));
}

TEST_F(CliTest, ShortcutAndSavedSettingsWhenAsked) {
  const ToolRun run =
      Run({"create", "--city", "北京", "--project", "某项目", "--date", "2023-04-01", "--out",
           work_.Join("out"), "--separator", " ", "--shortcut", "--save"});
  EXPECT_EQ(run.status, 0) << run.err;
  // With the separator " ", each part of the name is set apart by one space.
  const std::string folder = Utf8FromCp936("2304 BJ 北京 某项目");
  // On POSIX the desktop shortcut is a symbolic link to the project folder.
  EXPECT_EQ(fs::read_symlink(desktop_.fsPath() / folder), work_.fsPath() / "out" / folder);
  const std::unique_ptr<HostServices> host = std::make_unique<PosixHost>();
  // The one-space separator is stored as "[kg]".
  EXPECT_EQ(IniRead(*host, SettingsFile(), "编辑框", "编辑框6"), "[kg]");
  EXPECT_EQ(IniRead(*host, SettingsFile(), "编辑框", "编辑框3"), work_.Join("out"));
  // The project name is passed but never saved.
  EXPECT_EQ(IniRead(*host, SettingsFile(), "编辑框", "编辑框1"), "") << "never stored";

  // The next run takes the output directory and separator from the file.
  const ToolRun next =
      Run({"preview", "--city", "上海", "--project", "二期", "--date", "2024-01-02"});
  EXPECT_EQ(next.status, 0) << next.err;
  const std::string name = Utf8FromCp936("2401 SH 上海 二期");
  // The preview prints the folder name and then its full path, each on its own line; both use the
  // saved separator and output folder, and 2024-01-02 with 上海 gives 2401 and SH.
  EXPECT_EQ(next.out, name + "\n" + Out() + "/" + name + "\n");
}

struct SettingsCase {
  const char* name;
  // When true, the file is written under work_ and passed with --settings; when false, it is
  // written to Documents as QKVA.ini.
  bool ownFile;  // --settings with a file elsewhere, or Documents' QKVA.ini
};

// Lets gtest name the case in failure messages.
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

// The CLI fixture with one parameter for where the settings file lies.
class StoredSettingsTest : public CliTest, public ::testing::WithParamInterface<SettingsCase> {};

// Slots, separator (stored with its spaces as "[kg]"), date format, client
// and output directory come from the settings file; options still win.
TEST_P(StoredSettingsTest, SteerTheName) {
  // The slots select 3, 8, 2, 5, 0 and 8 for 组合框1 to 组合框6. The expected name puts 组合框1's client
  // first, then 组合框4's project, 组合框5's date and 组合框3's city initials; both 此项留空 slots add nothing.
  // Date format index 2 picks 年年月月日日, giving 230401, and "[kg]-[kg]" gives " - ".
  const Text settings =
      "[组合框]\r\n"
      "组合框1=" +
      SlotValue(3) + "\r\n" + "组合框4=" + SlotValue(5) + "\r\n" + "组合框5=" + SlotValue(0) +
      "\r\n" + "组合框6=" + SlotValue(8) + "\r\n" + "组合框3=" + SlotValue(2) + "\r\n" +
      "组合框2=" + SlotValue(8) + "\r\n" +
      "甲方名称=万科<|>0<||>华润<|>0<||>1<|>万科\r\n"
      "日期格式=年年月月<|>0<||>年年<|>0<||>年年月月日日<|>0<||>年年-月月<|>0<||>"
      "年年-月月-日日<|>0<||>年年年年-月月日日<|>0<||>2<|>\r\n"
      "[编辑框]\r\n"
      "编辑框6=[kg]-[kg]\r\n"
      "编辑框3=" +
      work_.Join("out") + "\r\n";
  // No --out here: the output folder must come from 编辑框3.
  std::vector<Text> arguments = {"preview", "--city", "北京",      "--project",
                                 "某项目",  "--date", "2023-04-01"};
  if (GetParam().ownFile) {
    const HostText file = work_.Join("设置.ini");
    WriteTestFile(file, settings);
    arguments.insert(arguments.end(), {"--settings", file});
  } else {
    WriteTestFile(SettingsFile(), settings);
  }
  // Taken after the settings file is written, so only the runs' own changes would show.
  const std::set<std::string> before = Everything();

  const ToolRun run = Run(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string name = Utf8FromCp936("万科 - 某项目 - 230401 - BJ");
  EXPECT_EQ(run.out, name + "\n" + Out() + "/" + name + "\n");

  // --client and --separator replace the file's values, while slots, date format and output folder
  // still come from the file.
  arguments.insert(arguments.end(), {"--client", "华润", "--separator", "_"});
  const ToolRun overridden = Run(arguments);
  const std::string other = Utf8FromCp936("华润_某项目_230401_BJ");
  EXPECT_EQ(overridden.out, other + "\n" + Out() + "/" + other + "\n");
  // Neither preview created the output folder or rewrote the settings.
  EXPECT_EQ(Everything(), before) << "a preview changes nothing";
}

INSTANTIATE_TEST_SUITE_P(File, StoredSettingsTest,
                         ::testing::Values(SettingsCase{"Documents", false},
                                           SettingsCase{"OwnFile", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, PreviewChangesNothing) {
  const std::set<std::string> before = Everything();
  const ToolRun run = Run({"preview", "--city", "北京", "--project", "某项目", "--date",
                           "2023-04-01", "--out", work_.Join("out")});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string folder = Utf8FromCp936("2304BJ北京某项目");
  EXPECT_EQ(run.out, folder + "\n" + Out() + "/" + folder + "\n");
  EXPECT_EQ(Everything(), before);
  // All folders were empty before, so the preview did not even write the built-in archive into
  // Documents.
  EXPECT_TRUE(before.empty());
}

struct FailureCase {
  const char* name;
  std::vector<Text> arguments;  // "@out" stands for the output folder of the case
  // In the cases below: 2 for wrong use of options, 1 for a refused name or input, 3 when the
  // project folder cannot be made.
  int status;
  const char* message;  // code page 936; the line must contain it
  // Set where creation must fail through a folder's permission bits.
  bool needsPermissions;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class CliFailureTest : public CliTest, public ::testing::WithParamInterface<FailureCase> {};

// One line on standard error, a non-zero status, and nothing created.
TEST_P(CliFailureTest, ClearMessageAndNonZeroStatus) {
  const FailureCase& c = GetParam();
  if (c.needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  // A plain file and a read-only folder under work_ give OutputUnderAFile and ReadOnlyOutput
  // something to fail on; they exist before the snapshot, so they count as unchanged.
  WriteTestFile(work_.Join("文件"), "不是文件夹");
  ASSERT_EQ(::mkdir(Native(work_.Join("只读")).c_str(), 0555), 0);
  const std::set<std::string> before = Everything();

  // These come first and the case's arguments follow, so a case can override them, as
  // EmptyProjectPreview does with an empty --project, or clash with them, as BatchWithCity does
  // with --city.
  std::vector<Text> arguments = {"--city", "北京", "--project", "某项目"};
  for (const Text& argument : c.arguments) {
    // "@只读" becomes the read-only folder under work_, and "@文件\\out" a path below a plain file.
    arguments.push_back(argument.starts_with("@") ? work_.Join(argument.substr(1)) : argument);
  }
  const ToolRun run = Run(arguments);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, "");
  ASSERT_FALSE(run.err.empty());
  // The only newline is the last character, so the message is exactly one line.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(Utf8FromCp936(c.message)), std::string::npos) << run.err;
  // Failed runs leave at most the built-in archive in Documents.
  std::set<std::string> after = Everything();
  // A failed run may still write the built-in archive into Documents, so that entry is removed
  // before comparing.
  after.erase(documents_.fsPath().filename().string() + "/" + Utf8FromCp936(kDefaultArchiveName));
  EXPECT_EQ(after, before);
}

// Slot codes follow SlotValue's order, from 0 创建日期 to 8 此项留空, and 9 is the project number, so 10
// is out of range. 8,8,8,8,7,8 leaves only a separator, and 3,4,6,8,8,8 names values that were
// never given, so both names come out empty. 0,2,1,5,6,8 ends with the custom text v2., hence the
// trailing dot. 5,8,8,8,8,8 makes the name just the project, so con is a device name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailureTest,
    ::testing::Values(
        FailureCase{"UnknownOption", {"create", "--bogus"}, 2, "unknown option --bogus", false},
        FailureCase{"BadDate", {"create", "--date", "2023-02-30"}, 2, "--date expects", false},
        FailureCase{"SlotOutOfRange", {"create", "--slots", "0,1,2,3,4,10"}, 2, "--slots", false},
        FailureCase{"NoCommand", {"--out", "@out"}, 2, "no command", false},
        FailureCase{"EmptyName",
                    {"create", "--out", "@out", "--slots", "8,8,8,8,7,8"},
                    1,
                    kEmptyFolderNameMessage,
                    false},
        FailureCase{"EmptyNamePreview",
                    {"preview", "--out", "@out", "--slots", "3,4,6,8,8,8"},
                    1,
                    kEmptyFolderNameMessage,
                    false},
        FailureCase{"NoOutputDirectory", {"create"}, 1, kMissingOutputDirectoryMessage, false},
        FailureCase{"EmptyProjectPreview",
                    {"preview", "--out", "@out", "--city", "北京", "--project", ""},
                    1,
                    kMissingProjectNameMessage,
                    false},
        FailureCase{"BlankProject",
                    {"create", "--out", "@out", "--project", "  ", "--shortcut"},
                    1,
                    kMissingProjectNameMessage,
                    false},
        FailureCase{"SlashInProject",
                    {"create", "--out", "@out", "--project", "住宅/办公"},
                    1,
                    "项目名称含有不能用于名称的字符“/”",
                    false},
        FailureCase{"SeparatorClimbsOut",
                    {"create", "--out", "@out", "--separator", "\\..\\..\\"},
                    1,
                    "分隔符号含有不能用于名称的字符“\\”",
                    false},
        FailureCase{"TrailingDot",
                    {"preview", "--out", "@out", "--custom", "v2.", "--slots", "0,2,1,5,6,8"},
                    1,
                    "自定字符末尾有句点",
                    false},
        FailureCase{"DeviceName",
                    {"create", "--out", "@out", "--project", "con", "--slots", "5,8,8,8,8,8"},
                    1,
                    "设备名",
                    false},
        FailureCase{
            "OutputUnderAFile", {"create", "--out", "@文件\\out"}, 3, "无法创建项目文件夹", false},
        FailureCase{"ReadOnlyOutput", {"create", "--out", "@只读"}, 3, "无法创建项目文件夹", true},
        FailureCase{"PreviewWithSave",
                    {"preview", "--out", "@out", "--save"},
                    2,
                    "--save makes no sense with preview",
                    false},
        FailureCase{"BatchWithCity",
                    {"create", "--batch", "@none.csv"},
                    2,
                    "--city makes no sense with --batch",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// The CLI fixture plus helpers for writing batch files.
class CliBatchTest : public CliTest {
 protected:
  // A batch file of the rows below the header, with "@out" standing for the
  // output folder; code page 936 texts, written in the given encoding.
  HostText WriteBatch(const std::vector<Text>& rows, bool utf8) {
    // The header is row 1, so the first data row is reported as row 2.
    Text csv = "date,city,project,out\r\n";
    for (const Text& row : rows) csv += ReplaceAll(row, "@out", work_.Join("out")) + "\r\n";
    const HostText file = work_.Join("项目表.csv");
    // The UTF-8 form starts with a byte order mark; otherwise the bytes stay code page 936, so
    // both encodings of a batch file get tested.
    WriteTestFile(file, utf8 ? "\xEF\xBB\xBF" + Utf8FromCp936(csv) : csv);
    return file;
  }
  // The path of a project folder under out, as the tool prints it.
  std::string Folder(const char* name) const { return Out() + "/" + Utf8FromCp936(name); }
};

TEST_F(CliBatchTest, EveryRowCreatedAndReportedAsJson) {
  // The second row has no date, so today's is used; the quoted project keeps its comma.
  const HostText file = WriteBatch({"2023-04-01,北京,一期,@out", ",上海,\"二,期\",@out"}, true);
  // --date-format 1 picks 年年, so names start with the two-digit year only.
  const ToolRun run = Run({"create", "--batch", file, "--json", "--date-format", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The second name depends on the local date when the test runs, so it is built from that.
  const std::string today = std::to_string(TodayLocal().year % 100);
  const std::string first = Utf8FromCp936("23BJ北京一期");
  const std::string second = today + Utf8FromCp936("SH上海二,期");
  // Each row reports 18 entries added, the built-in template's folders.
  EXPECT_EQ(run.out, "{\"command\":\"create\",\"batch\":\"" + Native(file) +
                         "\",\"exit\":0,\"messages\":[],\"rows\":["
                         "{\"row\":2,\"name\":\"" +
                         first + "\",\"path\":\"" + Out() + "/" + first +
                         "\",\"status\":\"created\",\"exit\":0,\"messages\":[],"
                         "\"existed\":false,\"added\":18,\"kept\":0},"
                         "{\"row\":3,\"name\":\"" +
                         second + "\",\"path\":\"" + Out() + "/" + second +
                         "\",\"status\":\"created\",\"exit\":0,\"messages\":[],"
                         "\"existed\":false,\"added\":18,\"kept\":0}]}\n");
  EXPECT_EQ(TreeOf(work_.fsPath() / "out"), [&] {
    std::set<std::string> both = TemplateTreeUnder(first);
    // merge moves the second set's entries into the first.
    both.merge(TemplateTreeUnder(second));
    return both;
  }());
}

// Row 3 has no output folder, row 4 names row 2's folder again.
const std::vector<Text> kRowsWithRefusals = {"2023-04-01,北京,一期,@out", "2023-04-01,上海,二期,",
                                             "2023-04-01,北京,一期,@out",
                                             "2023-04-01,广州,三期,@out"};

TEST_F(CliBatchTest, OneRefusedRowAndNothingIsCreated) {
  const HostText file = WriteBatch(kRowsWithRefusals, false);
  const std::set<std::string> before = Everything();
  const ToolRun run = Run({"create", "--batch", file});
  // Without --keep-going, any refused row stops the batch: status 1, nothing on standard output
  // and no folder created, not even row 2's.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // One line per refused row, then a summary line; row 4's message names row 2 and the full path
  // both would take.
  EXPECT_EQ(run.err, Utf8FromCp936(Text("tarnwick: row 3: ") + kMissingOutputDirectoryMessage +
                                   "\n"
                                   "tarnwick: row 4: the same folder as row 2: ") +
                         Folder("2304BJ北京一期") +
                         "\ntarnwick: nothing created: 2 of 4 rows refused (--keep-going "
                         "creates the others)\n");
  EXPECT_EQ(Everything(), before);
}

TEST_F(CliBatchTest, KeepGoingCreatesTheGoodRows) {
  const HostText file = WriteBatch(kRowsWithRefusals, true);
  // With --keep-going, rows 2 and 5 are created and rows 3 and 4 are still reported.
  const ToolRun run = Run({"create", "--batch", file, "--keep-going"});
  EXPECT_EQ(run.status, 1) << "the status of the first row that failed";
  EXPECT_EQ(run.out,
            "row 2: " + Folder("2304BJ北京一期") + "\nrow 5: " + Folder("2304GZ广州三期") + "\n");
  EXPECT_NE(run.err.find("row 3: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("row 4: "), std::string::npos) << run.err;
  std::set<std::string> expected = TemplateTreeUnder(Utf8FromCp936("2304BJ北京一期"));
  expected.merge(TemplateTreeUnder(Utf8FromCp936("2304GZ广州三期")));
  EXPECT_EQ(TreeOf(work_.fsPath() / "out"), expected);
}

TEST_F(CliBatchTest, PreviewShowsEveryRowAndChangesNothing) {
  const HostText file = WriteBatch(kRowsWithRefusals, false);
  const std::set<std::string> before = Everything();
  const ToolRun run = Run({"preview", "--batch", file});
  // A batch preview with refused rows also ends with status 1 while listing the good rows.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "row 2: " + Folder("2304BJ北京一期") + "\nrow 5: " + Folder("2304GZ广州三期") + "\n");
  EXPECT_NE(run.err.find("row 3: "), std::string::npos) << run.err;
  EXPECT_EQ(Everything(), before);
}

TEST_F(CliBatchTest, UnreadableFileIsRefused) {
  // 无.csv is never written.
  const ToolRun run = Run({"create", "--batch", work_.Join("无.csv")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(Utf8FromCp936("batch file ") + Native(work_.Join("无.csv")) +
                         ": cannot read it"),
            std::string::npos)
      << run.err;
}

TEST_F(CliTest, JsonForPreviewAndForARefusal) {
  // An apostrophe is allowed in a folder name and needs no escaping in JSON.
  const ToolRun run = Run({"preview", "--json", "--city", "北京", "--project", "某'项目", "--date",
                           "2023-04-01", "--out", work_.Join("out")});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string name = Utf8FromCp936("2304BJ北京某'项目");
  EXPECT_EQ(run.out, "{\"command\":\"preview\",\"name\":\"" + name + "\",\"path\":\"" + Out() +
                         "/" + name + "\",\"status\":\"ready\",\"exit\":0,\"messages\":[]}\n");

  // A quote cannot be in a folder name; the refusal shows it, escaped.
  const ToolRun quoted = Run(
      {"preview", "--json", "--city", "北京", "--project", "某\"项目", "--out", work_.Join("out")});
  EXPECT_EQ(quoted.status, 1);
  // The refusal quotes the bad character between “ and ”, and the JSON escapes it as \".
  EXPECT_NE(quoted.out.find(Utf8FromCp936("“\\\"”")), std::string::npos) << quoted.out;

  const ToolRun refused = Run({"create", "--json", "--city", "北京"});
  EXPECT_EQ(refused.status, 1);
  // With --json, a refusal goes to standard output only, with status "refused" and the message in
  // messages.
  EXPECT_EQ(refused.err, "");
  EXPECT_NE(refused.out.find("\"status\":\"refused\",\"exit\":1,\"messages\":[\"" +
                             Utf8FromCp936(kMissingOutputDirectoryMessage) + "\"]}"),
            std::string::npos)
      << refused.out;
}

// The built-in template is listed from the program's own bytes, before any
// copy of it is in Documents; the listing writes nothing.
TEST_F(CliTest, PreviewTreeListsWhatTheTemplateWouldCreate) {
  const std::vector<Text> preview = {"preview", "--tree", "--city",     "北京",  "--project",
                                     "二期",    "--date", "2023-04-01", "--out", work_.Join("out")};
  const ToolRun run = Run(preview);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string folder = Utf8FromCp936("2304BJ北京二期");
  // The name and path come first, then the entries, each indented two spaces and written with
  // backslashes; folders end in one.
  EXPECT_TRUE(run.out.starts_with(folder + "\n" + Out() + "/" + folder + "\n" +
                                  Utf8FromCp936("  01-甲供资料\\\n  01-甲供资料\\01现场照片\\\n")))
      << run.out;
  EXPECT_NE(run.out.find(Utf8FromCp936("  10-后期修改\\\n")), std::string::npos) << run.out;
  // Not even the built-in archive is written into Documents.
  EXPECT_EQ(Everything(), std::set<std::string>{});
}

// A folder as the template: the preview lists its tree after fields and
// writes nothing; create copies it, and a second create only adds.
TEST_F(CliTest, FolderAsTheTemplate) {
  const HostText folder = work_.Join("模板");
  // {城市首字母} and {项目名称} in the template's names are filled, here with BJ and 二期.
  fs::create_directories(testing::FsPath(folder + "\\{城市首字母}资料\\空"));
  WriteTestFile(folder + "\\{项目名称}-进度表.xlsx", "表");
  WriteTestFile(folder + "\\{城市首字母}资料\\说明.txt", "说明");
  const std::vector<Text> options = {"--city",     "北京",       "--project", "二期",
                                     "--date",     "2023-04-01", "--out",     work_.Join("out"),
                                     "--template", folder};
  std::vector<Text> preview = {"preview", "--tree"};
  preview.insert(preview.end(), options.begin(), options.end());
  const std::set<std::string> before = Everything();
  const ToolRun listed = Run(preview);
  EXPECT_EQ(listed.status, 0) << listed.err;
  const std::string name = Utf8FromCp936("2304BJ北京二期");
  EXPECT_EQ(listed.out, name + "\n" + Out() + "/" + name + "\n" +
                            Utf8FromCp936("  BJ资料\\\n  BJ资料\\空\\\n  BJ资料\\说明.txt\n"
                                          "  二期-进度表.xlsx\n"));
  EXPECT_EQ(Everything(), before);

  std::vector<Text> create = {"create", "--json"};
  create.insert(create.end(), options.begin(), options.end());
  const ToolRun created = Run(create);
  EXPECT_EQ(created.status, 0) << created.err;
  // Four entries: two folders and two files.
  EXPECT_NE(created.out.find("\"existed\":false,\"added\":4,\"kept\":0"), std::string::npos)
      << created.out;
  EXPECT_EQ(
      TreeOf(fs::path(Out()) / name),
      (std::set<std::string>{Utf8FromCp936("BJ资料/"), Utf8FromCp936("BJ资料/空/"),
                             Utf8FromCp936("BJ资料/说明.txt"), Utf8FromCp936("二期-进度表.xlsx")}));
  // The copied file keeps its content.
  EXPECT_EQ(ReadTestFile(work_.Join("out\\2304BJ北京二期\\二期-进度表.xlsx")), "表");

  const ToolRun again = Run(create);
  EXPECT_EQ(again.status, 0) << again.err;
  // A second create finds the folder already there, keeps all four entries and adds none.
  EXPECT_NE(again.out.find("\"existed\":true,\"added\":0,\"kept\":4"), std::string::npos)
      << again.out;

  // An output folder inside the template folder: both commands refuse.
  const std::set<std::string> now = Everything();
  for (const char* command : {"preview", "create"}) {
    // The output folder 项目 lies inside the template folder, which both commands refuse with status
    // 1 before writing anything.
    const ToolRun inside = Run({command, "--city", "北京", "--project", "三期", "--out",
                                folder + "\\项目", "--template", folder});
    EXPECT_EQ(inside.status, 1) << command;
    EXPECT_NE(inside.err.find(Utf8FromCp936("项目文件夹不能建在模板文件夹之内")), std::string::npos)
        << inside.err;
  }
  EXPECT_EQ(Everything(), now);
}

// A file of the user where the project folder would go: the preview says
// what a creation would, and neither touches the file.
TEST_F(CliTest, AFileWhereTheFolderWouldGoRefusesPreviewAndCreate) {
  fs::create_directories(testing::FsPath(work_.Join("out")));
  // A file with the name the project folder would take.
  WriteTestFile(work_.Join("out\\2304BJ北京三期"), "the user's file");
  const std::set<std::string> before = Everything();
  for (const char* command : {"preview", "create"}) {
    const ToolRun run = Run({command, "--city", "北京", "--project", "三期", "--date", "2023-04-01",
                             "--out", work_.Join("out")});
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.err.find(Utf8FromCp936("生成路径中已有同名的文件")), std::string::npos)
        << run.err;
  }
  EXPECT_EQ(Everything(), before);
  // The file's content is left as it was.
  EXPECT_EQ(ReadTestFile(work_.Join("out\\2304BJ北京三期")), "the user's file");
}

// A template that is missing or not a ZIP archive is refused by the
// preview and by the creation alike, before anything is made: not even the
// output folder appears.
TEST_F(CliTest, AMissingOrDamagedTemplateIsRefusedBeforeAnythingIsMade) {
  WriteTestFile(work_.Join("坏.zip"), "不是压缩包");
  // One template file that does not exist and one that is not a ZIP archive.
  const struct {
    const char* templateName;
    const char* message;
  } cases[] = {{"无.zip", "找不到模板文件："}, {"坏.zip", "模板文件不是 ZIP 压缩包或已损坏："}};
  for (const auto& c : cases) {
    for (const char* command : {"preview", "create"}) {
      // Taken inside the loop, so each run is compared with the state just before it.
      const std::set<std::string> before = Everything();
      std::vector<Text> arguments = {command,
                                     "--city",
                                     "北京",
                                     "--project",
                                     "某项目",
                                     "--date",
                                     "2023-04-01",
                                     "--out",
                                     work_.Join("out"),
                                     "--template",
                                     work_.Join(c.templateName)};
      // Asked for the steps after the filling too: none of them runs.
      if (std::string(command) == "create")
        arguments.insert(arguments.end(), {"--shortcut", "--save"});
      const ToolRun run = Run(arguments);
      // Both kinds of bad template give status 1 and a message after "tarnwick: ".
      EXPECT_EQ(run.status, 1) << command << " " << c.templateName;
      EXPECT_NE(run.err.find(Utf8FromCp936(Text("tarnwick: ") + c.message)), std::string::npos)
          << run.err;
      EXPECT_EQ(Everything(), before) << command << " " << c.templateName;
    }
  }
}

// The folder is made, but a step after it fails: the message is on
// standard error and the status tells which.
TEST_F(CliTest, ShortcutFailureHasItsOwnStatus) {
  const std::vector<Text> base = {"create", "--city", "北京",      "--project",
                                  "某项目", "--date", "2023-04-01"};

  // A desktop that is not there: the shortcut asked for cannot be made.
  fs::remove_all(desktop_.fsPath());
  std::vector<Text> shortcut = base;
  shortcut.insert(shortcut.end(), {"--out", work_.Join("c"), "--shortcut"});
  const ToolRun noShortcut = Run(shortcut);
  // The desktop is put back right after the run, before any check.
  fs::create_directory(desktop_.fsPath());
  // Status 5 marks the failed shortcut while the folder was still made, as the next check shows.
  EXPECT_EQ(noShortcut.status, 5);
  EXPECT_NE(noShortcut.err.find(Utf8FromCp936("快捷方式")), std::string::npos) << noShortcut.err;
  EXPECT_TRUE(fs::is_directory(work_.fsPath() / "c" / Utf8FromCp936("2304BJ北京某项目")));
}

// A relative --out is taken from the current directory.
TEST_F(CliTest, RelativeOutputFolderIsTakenFromTheCurrentDirectory) {
  const fs::path previous = fs::current_path();
  // The child inherits the test's current directory, so work_ is made current around the run and
  // the old directory restored straight after.
  fs::current_path(work_.fsPath());
  const ToolRun run = Run({"create", "--city", "北京", "--project", "某项目", "--date",
                           "2023-04-01", "--out", ".\\甲\\..\\项目"});
  fs::current_path(previous);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string folder = Utf8FromCp936("2304BJ北京某项目");
  EXPECT_TRUE(fs::is_directory(work_.fsPath() / Utf8FromCp936("项目") / folder));
  // ".\\甲\\..\\项目" resolves to 项目 without 甲 being made on the way.
  EXPECT_FALSE(fs::exists(work_.fsPath() / Utf8FromCp936("甲")));
}

// Two names of the template that the project's name makes one: as a folder
// and as an archive alike, the first is kept, the later one left out and
// reported, and the status says the template was not taken whole.
TEST_F(CliTest, NamesThatBecomeOneKeepTheFirstForBothKindsOfTemplate) {
  const HostText folder = work_.Join("模板");
  fs::create_directories(testing::FsPath(folder));
  WriteTestFile(folder + "\\{项目名称}-进度表.xlsx", "进度");
  // With 某项目 as the project, {项目名称}-进度表.xlsx becomes 某项目-进度表.xlsx, the same name as this file.
  WriteTestFile(folder + "\\某项目-进度表.xlsx", "另一份");
  const HostText archive = work_.Join("模板.zip");
  WriteTestFile(archive, testing::ZipBuilder()
                             .File("{项目名称}-进度表.xlsx", "进度")
                             .File("某项目-进度表.xlsx", "另一份")
                             .Build());
  for (const HostText& templatePath : {folder, archive}) {
    // Each kind of template gets its own output folder, so the two creations do not meet.
    const HostText out = work_.Join(templatePath == folder ? "甲" : "乙");
    const ToolRun run = Run({"create", "--json", "--city", "北京", "--project", "某项目", "--date",
                             "2023-04-01", "--out", out, "--template", templatePath});
    // Status 4 and template_failed: the folder was made but the template was not taken whole.
    EXPECT_EQ(run.status, 4) << run.out;
    EXPECT_NE(run.out.find("\"status\":\"template_failed\",\"exit\":4"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(Utf8FromCp936("1 项未")), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(Utf8FromCp936("第一项是“某项目-进度表.xlsx”")), std::string::npos)
        << run.out;
    // Only one entry was added.
    EXPECT_NE(run.out.find("\"added\":1,\"kept\":0"), std::string::npos) << run.out;
    const HostText project = out + "\\2304BJ北京某项目";
    EXPECT_EQ(TreeOf(testing::FsPath(project)),
              std::set<std::string>{Utf8FromCp936("某项目-进度表.xlsx")});
    // The content 进度 shows that the entry kept is the one written with the field, for both kinds.
    EXPECT_EQ(ReadTestFile(project + "\\某项目-进度表.xlsx"), "进度");

    // The preview lists the later one as left out, and tells what the
    // creation would.
    const ToolRun listed =
        Run({"preview", "--tree", "--city", "北京", "--project", "某项目", "--date", "2023-04-01",
             "--out", work_.Join("丙"), "--template", templatePath});
    // The preview still exits 0, marking the left-out entry with "! " and its problem.
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find(Utf8FromCp936("\n  某项目-进度表.xlsx\n! 某项目-进度表.xlsx  (" +
                                            Text(kNameTakenProblem) + ")\n")),
              std::string::npos)
        << listed.out;
    // The wording differs by kind: copying for a folder, extracting for an archive.
    const Text told = templatePath == folder ? "tarnwick: 模板文件夹未完整复制：1 项未复制"
                                             : "tarnwick: 模板未完整解压：1 项未解压";
    EXPECT_TRUE(listed.err.starts_with(Utf8FromCp936(told))) << listed.err;
    EXPECT_NE(listed.err.find(Utf8FromCp936("第一项是“某项目-进度表.xlsx”")), std::string::npos)
        << listed.err;
  }
}

// A field's value that spoils an entry's name refuses the creation before
// anything is written; the preview refuses it alike, for both kinds.
TEST_F(CliTest, AFieldThatSpoilsANameRefusesPreviewAndCreateAlike) {
  const HostText folder = work_.Join("模板");
  fs::create_directories(testing::FsPath(folder));
  WriteTestFile(folder + "\\{自定字符}说明.txt", "说明");
  const HostText archive = work_.Join("模板.zip");
  WriteTestFile(archive, testing::ZipBuilder().File("{自定字符}说明.txt", "说明").Build());
  for (const HostText& templatePath : {folder, archive}) {
    std::vector<std::string> told;
    for (const char* command : {"preview", "create"}) {
      const ToolRun run = Run({command, "--city", "北京", "--project", "某项目", "--custom",
                               "甲:乙", "--out", work_.Join("out"), "--template", templatePath});
      EXPECT_EQ(run.status, 1) << command << run.err;
      told.push_back(run.err);
    }
    EXPECT_NE(told[0].find(Utf8FromCp936("“甲:乙说明.txt”填入项目信息后不能用作名称")),
              std::string::npos)
        << told[0];
    // Preview and create give the same error text.
    EXPECT_EQ(told[0], told[1]);
    // Not even the output folder is made.
    EXPECT_FALSE(fs::exists(testing::FsPath(work_.Join("out"))));
  }
}

// After create, JSON also tells whether the folder was there and what the
// template added and kept.
TEST_F(CliTest, JsonCountsWhatTheTemplateAddedAndKept) {
  const std::vector<Text> create = {"create", "--json", "--city",     "北京",  "--project",
                                    "某项目", "--date", "2023-04-01", "--out", work_.Join("out")};
  const ToolRun first = Run(create);
  EXPECT_EQ(first.status, 0) << first.err;
  // The built-in template adds its 18 folders the first time and keeps all 18 the second.
  EXPECT_NE(first.out.find("\"existed\":false,\"added\":18,\"kept\":0"), std::string::npos)
      << first.out;
  const ToolRun again = Run(create);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("\"existed\":true,\"added\":0,\"kept\":18"), std::string::npos)
      << again.out;
}

// Project numbers: slot code 9 puts the number in the name; preview shows
// the number a creation would take, create takes it under the register's
// lock, a batch takes one per row in row order.
class CliNumberTest : public CliTest {
 protected:
  std::vector<Text> Args(const char* command, std::vector<Text> more = {}) {
    // Slot 9 is the project number and 5 the project, with one space between them, so names look
    // like "2026-001 某项目".
    std::vector<Text> args = {command,  "--slots", "9,5,8,8,8,8",    "--separator",
                              " ",      "--date",  "2026-04-01",     "--project",
                              "某项目", "--out",   work_.Join("out")};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  std::string Folder(const char* name) const { return Out() + "/" + Utf8FromCp936(name); }
  std::vector<std::vector<Text>> RegisterRows() const {
    // The register lies in the output folder; in the rows the tests read, cell 0 is the number and
    // cell 1 the folder name.
    return ReadRegister(ReadTestFile(work_.Join("out") + "\\" + kRegisterFileName)).rows;
  }
};

TEST_F(CliNumberTest, PreviewShowsTheNextNumberAndCreateTakesIt) {
  const ToolRun preview = Run(Args("preview"));
  EXPECT_EQ(preview.status, 0) << preview.err;
  // A preview adds a third line with the number a creation would take.
  EXPECT_EQ(preview.out, Utf8FromCp936("2026-001 某项目") + "\n" + Folder("2026-001 某项目") +
                             "\nnumber: 2026-001\n");
  // The preview makes neither the output folder nor the register.
  EXPECT_FALSE(fs::exists(work_.fsPath() / "out"));

  const ToolRun first = Run(Args("create"));
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, Folder("2026-001 某项目") + "\nnumber: 2026-001\n");
  // The second create takes the next number, 2026-002.
  const ToolRun second = Run(Args("create", {"--json"}));
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("\"number\":\"2026-002\""), std::string::npos) << second.out;
  const auto rows = RegisterRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "2026-001");
  EXPECT_EQ(rows[1][1], "2026-002 某项目");
}

TEST_F(CliNumberTest, TheNumberFormatOption) {
  // {年年} gives 26 and {序号3} a three-digit sequence, so the first number is B1-26001.
  const ToolRun run = Run(Args("create", {"--number-format", "B1-{年年}{序号3}"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_directory(Folder("B1-26001 某项目")));
  const ToolRun bad = Run(Args("create", {"--number-format", "{年年}"}));
  // {年年} alone is refused as wrong use, with status 2.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--number-format expects"), std::string::npos) << bad.err;
}

TEST_F(CliNumberTest, AGivenNumberIsRefusedWhenAnotherProjectHasIt) {
  // A folder that carries a number but has no row in the register.
  ASSERT_TRUE(fs::create_directories(Folder("2019-007 别的项目")));
  const std::set<std::string> before = Everything();
  const ToolRun taken = Run(Args("create", {"--number", "2019-007"}));
  EXPECT_EQ(taken.status, 1);
  EXPECT_NE(taken.err.find(Utf8FromCp936("2019-007 别的项目")), std::string::npos) << taken.err;
  EXPECT_FALSE(fs::exists(Folder("2019-007 某项目")));

  const ToolRun preview = Run(Args("preview", {"--number", "2019-008"}));
  EXPECT_EQ(preview.out, Utf8FromCp936("2019-008 某项目") + "\n" + Folder("2019-008 某项目") +
                             "\nnumber: 2019-008\n");
  const ToolRun filed = Run(Args("create", {"--number", "2019-008"}));
  EXPECT_EQ(filed.status, 0) << filed.err;
  EXPECT_TRUE(fs::is_directory(Folder("2019-008 某项目")));
  // Only the accepted creation has a register row.
  ASSERT_EQ(RegisterRows().size(), 1u);
  EXPECT_EQ(RegisterRows()[0][0], "2019-008");
}

TEST_F(CliNumberTest, ABatchTakesOneNumberPerRowInRowOrder) {
  const HostText file = work_.Join("项目表.csv");
  const Text rows =
      "date,city,project,out\r\n2026-04-01,北京,一期,@\r\n2026-04-01,上海,二期,@\r\n"
      "2026-04-01,广州,三期,@\r\n";
  // Each "@" becomes the output folder's path.
  WriteTestFile(file, ReplaceAll(rows, "@", work_.Join("out")));
  const ToolRun run =
      Run({"create", "--batch", file, "--slots", "9,1,5,8,8,8", "--separator", " "});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "row 2: " + Folder("2026-001 北京 一期") +
                         "\nrow 3: " + Folder("2026-002 上海 二期") +
                         "\nrow 4: " + Folder("2026-003 广州 三期") + "\n");
  EXPECT_EQ(RegisterRows().size(), 3u);
  const ToolRun number = Run({"create", "--batch", file, "--number", "2026-009"});
  // A given number cannot be combined with a batch (status 2).
  EXPECT_EQ(number.status, 2);
}

// An output folder written as Linux writes paths, with "/": the project
// folder's path is written so too, in the register's 完整路径 and in --json.
TEST_F(CliNumberTest, AFolderWrittenWithSlashesKeepsThemInTheRegisterAndInJson) {
  // The register's full-path column, counted from 0.
  constexpr int kFolderPathColumn = 8;  // 完整路径
  const ToolRun run =
      Run({"create", "--slots", "9,5,8,8,8,8", "--separator", " ", "--date", "2026-04-01",
           "--project", "某项目", "--out", Cp936FromUtf8(Out()), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string folder = Folder("2026-001 某项目");
  EXPECT_NE(run.out.find("\"path\":\"" + folder + "\""), std::string::npos) << run.out;
  const auto rows = RegisterRows();
  ASSERT_EQ(rows.size(), 1u);
  // The register keeps the path with "/", as it was given.
  EXPECT_EQ(rows[0][kFolderPathColumn], Cp936FromUtf8(folder));
}

// A project with the same name and city is told on standard error and in
// --json, and the creation goes on.
TEST_F(CliNumberTest, ASimilarProjectIsToldAndTheCreationGoesOn) {
  // A folder with the same city and project under another number.
  ASSERT_TRUE(fs::create_directories(Folder("2025-011 北京 某项目")));
  const ToolRun run = Run(Args("create", {"--city", "北京", "--json"}));
  EXPECT_EQ(run.status, 0) << run.err;
  // JSON lists that folder under "similar", and the creation still goes ahead with 2026-001.
  EXPECT_NE(run.out.find("\"similar\":[\"" + Utf8FromCp936("2025-011 北京 某项目") + "\"]"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(fs::is_directory(Folder("2026-001 某项目")));
  const ToolRun preview = Run(Args("preview", {"--city", "北京"}));
  EXPECT_EQ(preview.status, 0);
  // A preview reports it on standard error and still exits 0.
  EXPECT_NE(preview.err.find(Utf8FromCp936("已有同名项目：")), std::string::npos) << preview.err;
}

// Two tools creating numbered projects into one folder at the same time:
// every number goes to one project, with no gap, and every row is whole.
TEST_F(CliNumberTest, TwoToolsCreatingAtOnceTakeEveryNumberOnce) {
  // Each of the two loops creates this many projects, 30 in all.
  constexpr int kEach = 15;
  const std::string binary = TARNWICK_BINARY_DIR "/app/cli/tarnwick";
  // The paths are wrapped in single quotes for the shell, which holds only while they contain
  // none.
  const std::string environment = "TARNWICK_DOCUMENTS='" + Native(documents_.path()) +
                                  "' TARNWICK_DESKTOP='" + Native(desktop_.path()) + "'";
  std::vector<pid_t> children;
  for (const char* who : {"甲", "乙"}) {
    // Each project a name of its own, so that none is like another.
    const std::string loop = "for i in $(seq " + std::to_string(kEach) + "); do " + environment +
                             " '" + binary + "' create --slots 9,5,8,8,8,8 --separator ' ' " +
                             "--date 2026-04-01 --out '" + Out() + "' --project " +
                             Utf8FromCp936(who) + "$i >/dev/null 2>&1 || exit 1; done";
    pid_t child = 0;
    const char* argv[] = {"/bin/sh", "-c", loop.c_str(), nullptr};
    // Both loops start before either is waited on, so their creations run side by side.
    ASSERT_EQ(posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ),
              0);
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a creation failed";
  }
  std::set<Text> numbers;
  const auto rows = RegisterRows();
  EXPECT_EQ(rows.size(), 2u * kEach);
  for (const std::vector<Text>& row : rows) {
    // A row of full width shows that no write was cut short by the other tool.
    ASSERT_EQ(row.size(), static_cast<std::size_t>(kRegisterColumnCount));
    EXPECT_TRUE(numbers.insert(row[0]).second) << "twice: " << row[0];
    EXPECT_TRUE(fs::is_directory(Out() + "/" + Utf8FromCp936(row[1]))) << row[1];
  }
  std::set<Text> expected;
  for (int n = 1; n <= 2 * kEach; ++n) {
    // Pads to three digits: n = 7 gives 2026-007 and n = 30 gives 2026-030; this holds up to 99,
    // beyond the 30 needed.
    expected.insert("2026-" + std::string(n < 10 ? "00" : "0") + std::to_string(n));
  }
  // Equal sets mean every number from 2026-001 to 2026-030 was taken exactly once, with no gap.
  EXPECT_EQ(numbers, expected);
}

}  // namespace
}  // namespace tarnwick
