/*
 * These tests check how ResolvedOutputDirectory joins a relative output path onto a current
 * directory and folds its "." and ".." steps. Absolute, UNC, drive-relative, root-relative and
 * empty paths come back unchanged. ".." stops at the drive root and at the share of a UNC
 * directory. Under PathStyle::Posix the joining separator follows the current directory, while
 * Windows style always joins with "\". With no current directory the path is returned as given.
 */
#include <gtest/gtest.h>

#include "cli/cli_command.h"

namespace tarnwick {
namespace {

// label only names the case in failure output. given is resolved against one fixed current
// directory.
struct ResolveCase {
  const char* label;
  Text given;
  Text expected;
};

class ResolvedOutputDirectoryTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolvedOutputDirectoryTest, RelativePathsAreTakenFromTheCurrentDirectory) {
  EXPECT_EQ(ResolvedOutputDirectory(GetParam().given, "C:\\Users\\张三"), GetParam().expected)
      << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolvedOutputDirectoryTest,
    ::testing::Values(ResolveCase{"Plain", "项目", "C:\\Users\\张三\\项目"},
                      ResolveCase{"Dot", ".\\项目\\.", "C:\\Users\\张三\\项目"},
                      ResolveCase{"Parent", "..\\公共\\项目", "C:\\Users\\公共\\项目"},
                      ResolveCase{"AboveTheRoot", "..\\..\\..\\项目", "C:\\项目"},
                      ResolveCase{"Absolute", "D:\\项目", "D:\\项目"},
                      ResolveCase{"Unc", "\\\\server\\share", "\\\\server\\share"},
                      ResolveCase{"DriveRelativeStays", "D:项目", "D:项目"},
                      ResolveCase{"RootRelativeStays", "\\项目", "\\项目"},
                      ResolveCase{"EmptyStays", "", ""},
                      // The second byte of 擻 is 0x5C: it is no separator.
                      ResolveCase{"BackslashTrailByte", "\x93\x5C\\..\\a", "C:\\Users\\张三\\a"}));

// The first ".." removes the user folder. The second would climb out of \\server\share, so it is
// dropped.
TEST(ResolvedOutputDirectory, NeverLeavesTheShareOfAUncCurrentDirectory) {
  EXPECT_EQ(ResolvedOutputDirectory("..\\..\\项目", "\\\\server\\share\\张三"),
            "\\\\server\\share\\项目");
}

// The POSIX host's current directory is written with "/", and so is what
// is joined to it there; Windows joins with "\".
TEST(ResolvedOutputDirectory, TakesTheSeparatorOfAPosixCurrentDirectory) {
  EXPECT_EQ(ResolvedOutputDirectory("项目", "/home/张三", PathStyle::Posix), "/home/张三/项目");
  EXPECT_EQ(ResolvedOutputDirectory("../公共/项目", "/home/张三", PathStyle::Posix),
            "/home/公共/项目");
  EXPECT_EQ(ResolvedOutputDirectory("项目", "/home/张三", PathStyle::Windows), "/home/张三\\项目");
  EXPECT_EQ(ResolvedOutputDirectory("项目", "C:\\Users\\张三", PathStyle::Posix),
            "C:\\Users\\张三\\项目");
}

TEST(ResolvedOutputDirectory, WithoutACurrentDirectoryNothingChanges) {
  EXPECT_EQ(ResolvedOutputDirectory("项目", ""), "项目");
}

}  // namespace
}  // namespace tarnwick
