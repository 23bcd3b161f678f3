// A folder as the template on Linux, where a template folder can hold what
// Windows cannot make: symbolic links to files and folders, pipes, names
// that Windows would refuse or change, and names that differ only in case.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/naming/name_check.h"
#include "core/templates/template_fill.h"
#include "host/code_page.h"
#include "host/posix/posix_host.h"
#include "tests/support/folder_tree.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/volume_hosts.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using testing::FsPath;
using testing::IgnoringCaseHost;
using testing::ReadTestFile;
using testing::TempDir;
using testing::TreeOf;
using testing::WriteTestFile;

class FolderTemplatePosixTest : public ::testing::Test {
 protected:
  FolderTemplatePosixTest() {
    fs::create_directories(FsPath(template_));
    WriteTestFile(template_ + "\\好.txt", "good");
  }
  // A name as Linux stores it: UTF-8 bytes, not a host text.
  fs::path Native(const std::string& utf8Name) const {
    return fs::path(NativePathOf(template_).utf8) / utf8Name;
  }

  TempDir work_;
  PosixHost host_{PosixHostFolders{NativePathOf(work_.path()), NativePathOf(work_.path())}};
  const HostText template_ = work_.Join("模板");
  const HostText target_ = work_.Join("项目");
};

// Links to a file, to a folder and to nothing: none is followed, each is
// refused and listed as a link; what they point to is not copied.
TEST_F(FolderTemplatePosixTest, SymbolicLinksAreNotFollowed) {
  fs::create_directories(FsPath(work_.Join("外面")));
  WriteTestFile(work_.Join("外面\\秘密.txt"), "secret");
  fs::create_symlink(FsPath(work_.Join("外面\\秘密.txt")), FsPath(template_ + "\\文件链接.txt"));
  fs::create_directory_symlink(FsPath(work_.Join("外面")), FsPath(template_ + "\\文件夹链接"));
  fs::create_symlink(FsPath(work_.Join("无")), FsPath(template_ + "\\断开的链接"));
  fs::create_directories(FsPath(template_ + "\\资料"));
  fs::create_directory_symlink("..", FsPath(template_ + "\\资料\\上一层"));

  const TemplateListing listing = ListTemplate(host_, template_, {});
  ASSERT_EQ(listing.status, TemplateFillStatus::Complete);
  int links = 0;
  for (const TemplateListEntry& entry : listing.entries) {
    if (entry.problem == "链接或特殊文件，不会创建") ++links;
  }
  EXPECT_EQ(links, 4);

  const TemplateFillResult result = FillFromTemplate(host_, template_, target_, {});
  EXPECT_EQ(result.status, TemplateFillStatus::PartlyFilled);
  EXPECT_EQ(result.refused, 4);
  EXPECT_EQ(result.added, 2);
  EXPECT_EQ(TreeOf(FsPath(target_)), (std::set<Text>{"好.txt", "资料/"}));
  EXPECT_EQ(ReadTestFile(work_.Join("外面\\秘密.txt")), "secret");
}

TEST_F(FolderTemplatePosixTest, APipeInTheTemplateIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(NativePathOf(template_ + "\\管道").c_str(), 0600), 0);
  const TemplateFillResult result = FillFromTemplate(host_, template_, target_, {});
  EXPECT_EQ(result.status, TemplateFillStatus::PartlyFilled);
  EXPECT_EQ(result.firstRefused, "管道");
  EXPECT_EQ(TreeOf(FsPath(target_)), std::set<Text>{"好.txt"});
}

// Names that Linux allows and Windows would refuse, change or read as two
// names; a folder of such a name is skipped with what is in it.
class FolderTemplateBadNameTest : public FolderTemplatePosixTest,
                                  public ::testing::WithParamInterface<const char8_t*> {};

TEST_P(FolderTemplateBadNameTest, IsRefusedAndListedWithItsProblem) {
  const fs::path folder = Native(reinterpret_cast<const char*>(GetParam()));
  fs::create_directories(folder);
  WriteTestFile(template_ + "\\内.txt", "inside");
  fs::rename(FsPath(template_ + "\\内.txt"), folder / "inside.txt");
  TemplateFillOptions options;
  options.nameProblem = &NameComponentProblem;

  const TemplateListing listing = ListTemplate(host_, template_, options);
  ASSERT_EQ(listing.status, TemplateFillStatus::Complete);
  ASSERT_EQ(listing.entries.size(), 2u) << "the bad folder, not what is in it";
  EXPECT_NE(listing.entries[0].problem + listing.entries[1].problem, "");

  const TemplateFillResult result = FillFromTemplate(host_, template_, target_, options);
  EXPECT_EQ(result.status, TemplateFillStatus::PartlyFilled);
  EXPECT_EQ(result.refused, 1);
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(TreeOf(FsPath(target_)), std::set<Text>{"好.txt"});
}

INSTANTIATE_TEST_SUITE_P(Names, FolderTemplateBadNameTest,
                         ::testing::Values(u8"末尾点.", u8"末尾空格 ", u8"a:b", u8"问?号", u8"x\\y",
                                           u8"CON", u8"nul.txt", u8"表情😀", u8"\xff\xfe"));

// On a file system that ignores case (here the host says so), a later name
// equal to an earlier one but for case is refused; sorted by name, the
// upper-case one comes first and stays.
TEST_F(FolderTemplatePosixTest, NamesEqualButForCaseAreRefusedWhereCaseIsIgnored) {
  WriteTestFile(template_ + "\\READ.TXT", "first");
  WriteTestFile(template_ + "\\Read.txt", "second");
  fs::create_directories(FsPath(template_ + "\\Plan"));
  fs::create_directories(FsPath(template_ + "\\plan"));
  WriteTestFile(template_ + "\\plan\\内.txt", "inside");

  IgnoringCaseHost host(host_);
  const TemplateFillResult result = FillFromTemplate(host, template_, target_, {});
  EXPECT_EQ(result.status, TemplateFillStatus::PartlyFilled);
  EXPECT_EQ(result.refused, 2) << "Read.txt, and plan with what is in it";
  EXPECT_EQ(result.firstRefused, "Read.txt");
  EXPECT_EQ(TreeOf(FsPath(target_)), (std::set<Text>{"Plan/", "READ.TXT", "好.txt"}));
  EXPECT_EQ(ReadTestFile(target_ + "\\READ.TXT"), "first");

  // Where case counts, all of them are copied.
  const TemplateFillResult exact = FillFromTemplate(host_, template_, work_.Join("另一个"), {});
  EXPECT_EQ(exact.status, TemplateFillStatus::Complete);
  EXPECT_EQ(exact.added, 6);
}

}  // namespace
}  // namespace tarnwick
