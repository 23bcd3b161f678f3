// `tarnwick shell-verb add|remove|status`, run on a registry in memory, with
// the tool's own folder and the window program laid out as the test says.
#include "cli/cli_shell_verb.h"

#include <gtest/gtest.h>

#include "settings/shell_verb.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/memory_classes_registry.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using testing::MemoryClassesRegistry;
using testing::TempDir;

// The tool as if it ran as `toolName` in `folder`.
class ToolHost : public testing::ForwardingHost {
 public:
  // Only the program's folder and file name are replaced. Every other call forwards to inner, so
  // files written through the real host are visible.
  ToolHost(HostServices& inner, HostText folder, HostText toolName)
      : ForwardingHost(inner), folder_(std::move(folder)), toolName_(std::move(toolName)) {}
  HostText ProgramDirectory() override { return folder_; }
  HostText ProgramFileName() override { return toolName_; }

 private:
  HostText folder_;
  HostText toolName_;
};

class CliShellVerbTest : public ::testing::Test {
 protected:
  // The tool's folder, whose name holds a space and non-ASCII text, is made before any test runs.
  CliShellVerbTest() { EXPECT_TRUE(realHost_->MakeDirectory(toolFolder_)); }

  // Writes a two-byte file so that something exists at path, and returns path so callers can keep
  // it.
  HostText PutProgram(const HostText& path) {
    EXPECT_TRUE(realHost_->WriteFileBytes(path, "MZ"));
    return path;
  }
  // Prepends the "shell-verb" word the command expects first. A new ToolHost is built for each run
  // so the given tool name applies. The same host goes in both host places, with the work folder
  // as the last argument.
  CliResult Run(std::vector<Text> arguments, const HostText& toolName = "tarnwick-cli.exe") {
    arguments.insert(arguments.begin(), "shell-verb");
    ToolHost host(*realHost_, toolFolder_, toolName);
    return RunShellVerbCli(arguments, registry_, host, host, work_.path());
  }

  // Declaration order matters: work_ must be built first, because realHost_ and toolFolder_ are
  // initialised from its path.
  TempDir work_;
  std::unique_ptr<HostServices> realHost_ = testing::MakeTestHost(work_.path(), work_.path());
  const HostText toolFolder_ = work_.Join("工具 cli");
  MemoryClassesRegistry registry_;
};

// An explicit --program is registered at every place, and add prints its path. status exits 0
// while registered. remove deletes every key, after which status exits 1.
TEST_F(CliShellVerbTest, AddThenStatusThenRemove) {
  const HostText program = PutProgram(work_.Join("Tarnwick.exe"));

  const CliResult added = Run({"add", "--program", program});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_NE(FindInText(added.out, program), Text::npos) << added.out;
  const ShellVerbState state = ReadShellVerb(registry_);
  ASSERT_TRUE(state.Everywhere());
  EXPECT_EQ(state.commands[0], ShellVerbCommand(program));

  const CliResult registered = Run({"status"});
  EXPECT_EQ(registered.status, 0);
  EXPECT_TRUE(registered.out.starts_with("\"在此创建项目\": registered\n")) << registered.out;
  EXPECT_NE(FindInText(registered.out, "DesktopBackground\\Shell\\Tarnwick.CreateProject: \""),
            Text::npos);

  const CliResult removed = Run({"remove"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_TRUE(registry_.Keys().empty());

  const CliResult gone = Run({"status"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_TRUE(gone.out.starts_with("\"在此创建项目\": not registered\n")) << gone.out;
}

// After a full add, one place's key tree is deleted. status then exits 1, says "registered in
// part" and shows "(none)" for the place it lists as Directory\shell.
TEST_F(CliShellVerbTest, StatusTellsAnEntryInPart) {
  ASSERT_TRUE(AddShellVerb(registry_, "C:\\T\\Tarnwick.exe"));
  ASSERT_TRUE(registry_.DeleteKeyTree(ShellVerbKey(kShellVerbPlaces[0])));
  const CliResult status = Run({"status"});
  EXPECT_EQ(status.status, 1);
  EXPECT_NE(FindInText(status.out, "registered in part"), Text::npos);
  EXPECT_NE(FindInText(status.out, "Directory\\shell\\Tarnwick.CreateProject: (none)"), Text::npos);
}

// programAt is written with backslashes relative to the test folder. toolName is the name the tool
// appears to run under.
struct ProgramLookup {
  const char* what;
  const char* toolName;
  const char* programAt;  // below the test's folder; empty: nowhere
  bool found;
};

class CliShellVerbLookupTest : public CliShellVerbTest,
                               public ::testing::WithParamInterface<ProgramLookup> {};

// Without --program, add looks for the window program from the tool's folder. When found, its
// command is the one stored at index 2. When not, add exits 1, its error points to --program, and
// the registry stays empty.
TEST_P(CliShellVerbLookupTest, FindsTheWindowProgram) {
  const ProgramLookup& c = GetParam();
  HostText program;
  // An empty programAt puts no file anywhere, so program stays empty.
  if (*c.programAt != '\0') program = PutProgram(work_.Join(c.programAt));
  const CliResult result = Run({"add"}, c.toolName);
  if (c.found) {
    EXPECT_EQ(result.status, 0) << c.what << ": " << result.err;
    EXPECT_EQ(ReadShellVerb(registry_).commands[2], ShellVerbCommand(program)) << c.what;
  } else {
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_NE(FindInText(result.err, "--program"), Text::npos) << c.what << ": " << result.err;
    EXPECT_TRUE(registry_.Keys().empty()) << c.what;
  }
}

// A program beside the tool is found under any tool name shown here. One folder up is found for a
// tool named tarnwick.exe. The same tool name with Tarnwick.exe beside it is not found there and
// falls through to the failure.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CliShellVerbLookupTest,
    ::testing::Values(
        ProgramLookup{"beside the tool", "tarnwick-cli.exe", "工具 cli\\Tarnwick.exe", true},
        ProgramLookup{"one folder up, as built", "tarnwick.exe", "Tarnwick.exe", true},
        // On Windows the tool itself would be "Tarnwick.exe" beside it.
        ProgramLookup{"the tool's own name is not the program", "tarnwick.exe",
                      "工具 cli\\Tarnwick.exe", false},
        ProgramLookup{"nowhere", "tarnwick-cli.exe", "", false}));

TEST_F(CliShellVerbTest, LooksOneFolderUpOfAFolderWrittenWithSlashes) {
  // As a POSIX system names the tool's folder.
  const HostText program = PutProgram(work_.Join("Tarnwick.exe"));
  // The same folder is given with "/" separators. The one-folder-up lookup must still reach the
  // program in the work folder.
  ToolHost host(*realHost_, ReplaceAll(toolFolder_, "\\", "/"), "tarnwick.exe");
  const CliResult result =
      RunShellVerbCli({"shell-verb", "add"}, registry_, host, host, work_.path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(ReadShellVerb(registry_).Everywhere());
}

// told is a fragment that must appear somewhere in err, not the whole message.
struct UsageCase {
  std::vector<Text> arguments;
  const char* told;
};

class CliShellVerbUsageTest : public CliShellVerbTest,
                              public ::testing::WithParamInterface<UsageCase> {};

// Usage errors exit 2, unlike the 1 of a failed operation, and leave the registry untouched.
TEST_P(CliShellVerbUsageTest, IsAUsageError) {
  const CliResult result = Run(GetParam().arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(FindInText(result.err, GetParam().told), Text::npos) << result.err;
  EXPECT_TRUE(registry_.Keys().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CliShellVerbUsageTest,
    ::testing::Values(UsageCase{{}, "needs add, remove or status"},
                      UsageCase{{"install"}, "unexpected argument install"},
                      UsageCase{{"add", "remove"}, "unexpected argument remove"},
                      UsageCase{{"remove", "--program", "x.exe"}, "--program goes with add only"}));

// The relative --program is looked up from the work folder. The error names it as a full native
// path, and nothing is registered.
TEST_F(CliShellVerbTest, AddWithAMissingProgramChangesNothing) {
  const CliResult result = Run({"add", "--program=没有.exe"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(FindInText(result.err, work_.JoinNatively("没有.exe")), Text::npos) << result.err;
  EXPECT_TRUE(registry_.Keys().empty());
}

// Only Available() is overridden to report false. status then exits 1 with an error that mentions
// Windows.
TEST_F(CliShellVerbTest, SaysSoWhereThereIsNoRegistry) {
  class NoRegistry : public MemoryClassesRegistry {
    bool Available() override { return false; }
  } none;
  ToolHost host(*realHost_, toolFolder_, "tarnwick");
  const CliResult result =
      RunShellVerbCli({"shell-verb", "status"}, none, host, host, work_.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(FindInText(result.err, "Windows"), Text::npos);
}

}  // namespace
}  // namespace tarnwick
