// Template fills on Linux: a pipe as the template, and how the host tells
// whether names ignore case.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/templates/template_fill.h"
#include "host/posix/posix_host.h"
#include "tests/support/folder_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unzip_to.h"

namespace tarnwick {
namespace {

using testing::FsPath;
using testing::TempDir;
using testing::TreeOf;

class TemplateFillPosixTest : public ::testing::Test {
 protected:
  TempDir work_;
  PosixHost host_{PosixHostFolders{NativePathOf(work_.path()), NativePathOf(work_.path())}};
};

// Opening a pipe for reading waits for a writer: the template is refused
// before it is opened, and the fill returns at once.
TEST_F(TemplateFillPosixTest, APipeAsTheTemplateIsRefusedWithoutWaiting) {
  const HostText pipe = work_.Join("模板.zip");
  ASSERT_EQ(::mkfifo(NativePathOf(pipe).c_str(), 0600), 0);
  EXPECT_EQ(host_.KindOf(pipe), FileKind::Other);

  const TemplateFillResult result = FillFromTemplate(host_, pipe, work_.Join("项目"), {});
  EXPECT_EQ(result.status, TemplateFillStatus::TemplateNotAFile);
  EXPECT_EQ(TreeOf(work_.fsPath()), std::set<Text>{"模板.zip"});
  EXPECT_EQ(UnzipTo(host_, pipe, work_.Join("项目")), 0);
}

TEST_F(TemplateFillPosixTest, ADeviceAsTheTemplateIsRefused) {
  EXPECT_EQ(host_.KindOf("\\dev\\null"), FileKind::Other);
  EXPECT_EQ(FillFromTemplate(host_, "\\dev\\null", work_.Join("项目"), {}).status,
            TemplateFillStatus::TemplateNotAFile);
}

// The test folders live on a file system that tells "a" from "A".
TEST_F(TemplateFillPosixTest, TemporaryFolderTellsCaseApart) {
  EXPECT_FALSE(host_.NamesIgnoreCase(work_.path()));
  EXPECT_FALSE(host_.NamesIgnoreCase(work_.Join("缺")));
}

TEST_F(TemplateFillPosixTest, CreateNewForWritingRefusesADanglingLink) {
  const HostText link = work_.Join("链接");
  std::filesystem::create_symlink(FsPath(work_.Join("不存在")), FsPath(link));
  EXPECT_EQ(host_.CreateNewForWriting(link), nullptr);
  EXPECT_FALSE(std::filesystem::exists(FsPath(work_.Join("不存在"))));
}

TEST_F(TemplateFillPosixTest, ListDirectoryDoesNotFollowLinks) {
  const HostText folder = work_.Join("模板");
  ASSERT_TRUE(host_.MakeDirectory(folder));
  std::filesystem::create_directory_symlink(work_.fsPath(), FsPath(folder + "\\链接"));
  const auto entries = host_.ListDirectory(folder);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ(entries->front().kind, FileKind::Link);
}

}  // namespace
}  // namespace tarnwick
