// A file of the template reaches its own name only whole: it is written
// under a temporary name of ours, a later fill removes such names left over
// by an interrupted one, and a file that appears while a fill runs is not
// replaced unless replacing was asked for. Both kinds of template, on the
// platform's real host.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/templates/template_fill.h"
#include "core/writing/target_file.h"
#include "tests/support/folder_tree.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using testing::FsPath;
using testing::ReadTestFile;
using testing::TempDir;
using testing::TreeOf;
using testing::WriteTestFile;
using testing::ZipBuilder;

struct TemporaryNameCase {
  const char* name;
  bool ours;
};

class TemporaryNameTest : public ::testing::TestWithParam<TemporaryNameCase> {};

TEST_P(TemporaryNameTest, OnlyOurExactPatternCounts) {
  EXPECT_EQ(IsTemporaryFileName(GetParam().name), GetParam().ours) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, TemporaryNameTest,
                         ::testing::Values(TemporaryNameCase{"~tarnwick-0123abcd.tmp", true},
                                           TemporaryNameCase{"~tarnwick-ffffffff.tmp", true},
                                           TemporaryNameCase{"~tarnwick-0123ABCD.tmp", false},
                                           TemporaryNameCase{"~TARNWICK-0123abcd.TMP", false},
                                           TemporaryNameCase{"~tarnwick-0123abc.tmp", false},
                                           TemporaryNameCase{"~tarnwick-0123abcde.tmp", false},
                                           TemporaryNameCase{"~tarnwick-0123abcg.tmp", false},
                                           TemporaryNameCase{"tarnwick-0123abcd.tmp", false},
                                           TemporaryNameCase{"~tarnwick-0123abcd.tmp.txt", false},
                                           TemporaryNameCase{"进度~tarnwick-0123abcd.tmp", false},
                                           TemporaryNameCase{"", false}));

enum class Kind { Archive, Folder };

// A file that appears at the place of one of the template's files just
// before the fill puts it there, as another program or user could make it.
class SneakingUserHost : public testing::ForwardingHost {
 public:
  SneakingUserHost(HostServices& inner, Text name)
      : ForwardingHost(inner), name_(std::move(name)) {}
  bool RenameFile(const HostText& from, const HostText& to, bool replace) override {
    if (to.ends_with(name_) && !sneaked_) {
      sneaked_ = true;
      WriteTestFile(to, "用户的");
    }
    return inner_.RenameFile(from, to, replace);
  }

 private:
  const Text name_;
  bool sneaked_ = false;
};

// Every file the fill creates fails at its first write, as on a full disk.
class FullDiskHost : public testing::ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  std::unique_ptr<WritableFile> CreateNewForWriting(const HostText& path) override {
    std::unique_ptr<WritableFile> file = inner_.CreateNewForWriting(path);
    if (!file) return nullptr;
    return std::make_unique<FailingFile>(std::move(file));
  }

 private:
  class FailingFile : public WritableFile {
   public:
    explicit FailingFile(std::unique_ptr<WritableFile> file) : file_(std::move(file)) {}
    bool Write(const void* data, std::size_t size) override {
      file_->Write(data, size / 2);  // a part of it reaches the disk
      return false;
    }
    bool SetTimes(const FileTimes& times) override { return file_->SetTimes(times); }
    bool Close() override { return file_->Close(); }

   private:
    std::unique_ptr<WritableFile> file_;
  };
};

// The same small tree as an archive or as a folder: a folder with a file,
// and a file at the top.
class TemplateTrees : public ::testing::Test {
 protected:
  HostText MakeTemplate(Kind kind) {
    if (kind == Kind::Archive) {
      const HostText path = work_.Join("模板.zip");
      WriteTestFile(path, ZipBuilder()
                              .Directory("资料/")
                              .File("资料/说明.txt", "模板的说明")
                              .File("根.txt", kRootContent)
                              .Build());
      return path;
    }
    const HostText path = work_.Join("模板");
    fs::create_directories(FsPath(path + "\\资料"));
    WriteTestFile(path + "\\资料\\说明.txt", "模板的说明");
    WriteTestFile(path + "\\根.txt", kRootContent);
    return path;
  }

  const Bytes kRootContent = Bytes(300000, 'r');
  TempDir documents_;
  TempDir work_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), documents_.path());
  const HostText target_ = work_.Join("项目");
};

const char* KindName(Kind kind) { return kind == Kind::Archive ? "Archive" : "Folder"; }

class LeftoverTest : public TemplateTrees, public ::testing::WithParamInterface<Kind> {};

TEST_P(LeftoverTest, AFillRemovesOurLeftoversWhereItWritesAndNothingElse) {
  const HostText templatePath = MakeTemplate(GetParam());
  fs::create_directories(FsPath(target_ + "\\资料"));
  fs::create_directories(FsPath(target_ + "\\其他"));
  // What an interrupted fill leaves: parts of files under our names.
  WriteTestFile(target_ + "\\~tarnwick-0000abcd.tmp", "rrr");
  WriteTestFile(target_ + "\\资料\\~tarnwick-ffff0000.tmp", "模板");
  // The user's files and folders that only look alike, and a folder the
  // template does not write into.
  WriteTestFile(target_ + "\\~tarnwick-mine.tmp", "mine");
  WriteTestFile(target_ + "\\资料\\~tarnwick-0000abcd.tmp.txt", "mine");
  fs::create_directories(FsPath(target_ + "\\~tarnwick-12345678.tmp"));
  WriteTestFile(target_ + "\\其他\\~tarnwick-0000abcd.tmp", "not in the template's way");

  TemplateFillOptions options;
  options.addOnly = true;
  const TemplateFillResult result = FillFromTemplate(*host_, templatePath, target_, options);
  EXPECT_EQ(result.status, TemplateFillStatus::Complete);
  EXPECT_EQ(result.added, 2);
  EXPECT_EQ(result.kept, 1) << "资料/";
  EXPECT_EQ(TreeOf(FsPath(target_)),
            (std::set<Text>{"资料/", "资料/说明.txt", "根.txt", "~tarnwick-mine.tmp",
                            "资料/~tarnwick-0000abcd.tmp.txt", "~tarnwick-12345678.tmp/", "其他/",
                            "其他/~tarnwick-0000abcd.tmp"}));
  EXPECT_EQ(ReadTestFile(target_ + "\\根.txt"), kRootContent);
}

TEST_P(LeftoverTest, AFailedWriteLeavesNeitherThePartNorOurTemporaryFile) {
  FullDiskHost host(*host_);
  const TemplateFillResult result = FillFromTemplate(host, MakeTemplate(GetParam()), target_, {});
  EXPECT_EQ(result.status, TemplateFillStatus::WriteFailed);
  EXPECT_FALSE(result.reason.empty());
  // The fill stops at the first file, whichever comes first: only folders
  // are left.
  for (const Text& name : TreeOf(FsPath(target_))) EXPECT_TRUE(name.ends_with("/")) << name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, LeftoverTest, ::testing::Values(Kind::Archive, Kind::Folder),
                         [](const auto& info) { return KindName(info.param); });

struct AppearingFileCase {
  const char* label;
  bool addOnly;
  bool neverReplace;
  bool replaced;  // the template's file takes the place of the user's
};

class AppearingFileTest
    : public TemplateTrees,
      public ::testing::WithParamInterface<std::tuple<Kind, AppearingFileCase>> {};

TEST_P(AppearingFileTest, IsReplacedOnlyWhenReplacingWasAskedFor) {
  const auto& [kind, mode] = GetParam();
  SneakingUserHost host(*host_, "根.txt");
  TemplateFillOptions options;
  options.addOnly = mode.addOnly;
  options.neverReplace = mode.neverReplace;
  const TemplateFillResult result = FillFromTemplate(host, MakeTemplate(kind), target_, options);
  EXPECT_EQ(result.status, TemplateFillStatus::Complete);
  EXPECT_EQ(ReadTestFile(target_ + "\\根.txt"), mode.replaced ? kRootContent : Bytes("用户的"));
  EXPECT_EQ(result.added, mode.replaced ? 3 : 2);
  EXPECT_EQ(result.kept, mode.replaced ? 0 : 1);
  EXPECT_EQ(TreeOf(FsPath(target_)), (std::set<Text>{"资料/", "资料/说明.txt", "根.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AppearingFileTest,
    ::testing::Combine(::testing::Values(Kind::Archive, Kind::Folder),
                       ::testing::Values(AppearingFileCase{"Replacing", false, false, true},
                                         AppearingFileCase{"NeverReplacing", false, true, false},
                                         AppearingFileCase{"AddingOnly", true, false, false})),
    [](const auto& info) {
      return std::string(KindName(std::get<0>(info.param))) + std::get<1>(info.param).label;
    });

}  // namespace
}  // namespace tarnwick
