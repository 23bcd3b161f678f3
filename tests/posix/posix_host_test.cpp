// What only the POSIX host does: symbolic links as shortcuts, processes.
#include "host/posix/posix_host.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/code_page.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using testing::TempDir;

class PosixHostTest : public ::testing::Test {
 protected:
  TempDir work_;
  PosixHost host_{PosixHostFolders{NativePathOf(work_.path()), NativePathOf(work_.path())}};
};

TEST_F(PosixHostTest, ShortcutIsASymbolicLinkToTheFolder) {
  const HostText folder = work_.Join("2304BJ北京某项目");
  ASSERT_TRUE(host_.MakeDirectory(folder));
  const HostText link = work_.Join("链接");
  ASSERT_TRUE(host_.CreateShortcut(link, folder));
  EXPECT_EQ(std::filesystem::read_symlink(testing::FsPath(link)), testing::FsPath(folder));
  EXPECT_FALSE(host_.CreateShortcut(link, work_.path())) << "an existing link is kept";
  EXPECT_EQ(std::filesystem::read_symlink(testing::FsPath(link)), testing::FsPath(folder));
  EXPECT_EQ(host_.ShortcutTarget(link), HostTextOf(NativePathOf(folder)));
  EXPECT_FALSE(host_.CreateShortcut(folder, work_.path())) << "never replaces a real folder";
  EXPECT_EQ(host_.ShortcutTarget(folder), HostText()) << "a folder is no shortcut";
  // A relative link counts from its own folder.
  std::filesystem::create_directory_symlink(u8"2304BJ北京某项目",
                                            testing::FsPath(work_.Join("相对")));
  EXPECT_TRUE(host_.IsSameItem(*host_.ShortcutTarget(work_.Join("相对")), folder));
}

// The register may be a link to a file elsewhere: its stamp is the file's.
TEST_F(PosixHostTest, FileStampFollowsASymbolicLink) {
  const HostText file = work_.Join("台账.csv");
  testing::WriteTestFile(file, "12345");
  std::filesystem::create_symlink(testing::FsPath(file), testing::FsPath(work_.Join("链接.csv")));
  EXPECT_EQ(host_.FileStampOf(work_.Join("链接.csv")), host_.FileStampOf(file));
  ASSERT_TRUE(host_.FileStampOf(file));
  EXPECT_EQ(host_.FileStampOf(file)->size, 5u);
}

TEST_F(PosixHostTest, BackslashesSeparateFolders) {
  ASSERT_TRUE(host_.MakeDirectory(work_.path() + "\\甲"));
  ASSERT_TRUE(host_.WriteFileBytes(work_.path() + "\\甲\\乙.txt", "x"));
  // u8 literals stay UTF-8, the form of the names on disk.
  EXPECT_TRUE(std::filesystem::exists(work_.fsPath() / u8"甲" / u8"乙.txt"));
}

TEST_F(PosixHostTest, LaunchCommandRunsThroughTheShell) {
  const HostText marker = work_.Join("started.txt");
  ASSERT_TRUE(host_.LaunchCommand("echo started > '" + HostTextOf(NativePathOf(marker)) + "'", true,
                                  ShowMode::Hidden));
  EXPECT_EQ(testing::ReadTestFile(marker), "started\n");
}

TEST_F(PosixHostTest, TerminateSelfEndsTheProcessWithZero) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    host_.TerminateSelf();
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A copy that one side of fails says which side, with the system's reason:
// a source whose reading fails (the process's own memory, unmapped at its
// start), a target on a full disk.
struct FailedCopyCase {
  const char* label;
  const char* source;  // empty: a file of a megabyte
  const char* target;  // empty: a new file
  ContentCopy result;
  const char* reason;
};

class PosixContentCopyTest : public PosixHostTest,
                             public ::testing::WithParamInterface<FailedCopyCase> {};

TEST_P(PosixContentCopyTest, TellsTheSideThatFailed) {
  const FailedCopyCase& c = GetParam();
  const HostText file = work_.Join("源.bin");
  ASSERT_TRUE(host_.WriteFileBytes(file, Bytes(std::size_t{1} << 20, 'x')));
  std::unique_ptr<ReadableFile> in = host_.OpenForReading(*c.source ? c.source : file);
  ASSERT_NE(in, nullptr);
  std::unique_ptr<WritableFile> out =
      host_.CreateForWriting(*c.target ? c.target : work_.Join("副本.bin"));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->CopyFrom(*in), c.result);
  EXPECT_EQ(host_.LastErrorMessage(), c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PosixContentCopyTest,
    ::testing::Values(FailedCopyCase{"UnreadableSource", "/proc/self/mem", "",
                                     ContentCopy::ReadFailed, "Input/output error"},
                      FailedCopyCase{"FullDisk", "", "/dev/full", ContentCopy::WriteFailed,
                                     "No space left on device"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// A write that the disk refuses is told with the system's reason, not with
// whatever an earlier operation left behind.
TEST_F(PosixHostTest, AFailedWriteGivesItsOwnReason) {
  EXPECT_FALSE(host_.MakeDirectory(work_.Join("缺\\子")));
  std::unique_ptr<WritableFile> full = host_.CreateForWriting("/dev/full");
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(full->Write("x", 1));
  EXPECT_EQ(host_.LastErrorMessage(), "No space left on device");
}

}  // namespace
}  // namespace tarnwick
