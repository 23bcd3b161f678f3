// A folder as the template, on the platform's real host in temporary
// folders: the tree copied with fields in its names, add-only into a folder
// that exists, refusals counted, and failures found before anything is
// written.
#include "core/templates/folder_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "core/naming/name_check.h"
#include "core/templates/template_fill.h"
#include "host/code_page.h"
#include "resources/default_template.h"
#include "tests/support/folder_tree.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/volume_hosts.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using testing::FsPath;
using testing::IsWritable;
using testing::ReadTestFile;
using testing::SmallVolumeHost;
using testing::TempDir;
using testing::TreeOf;
using testing::UnreadableFolderHost;
using testing::WriteTestFile;

// The run's values for the fields; no client: "{甲方名称}" leaves nothing.
TemplateFieldValues Values(const Text& projectName, const Text& custom) {
  TemplateFieldValues values;
  values.projectName = projectName;
  values.customCharacters = custom;
  values.cityInitials = "BJ";
  return values;
}

class FolderTemplateTest : public ::testing::Test {
 protected:
  // A studio's template folder: nested folders, an empty one, fields in
  // folder and file names, and a file whose name a field can equal.
  void MakeTemplate() {
    fs::create_directories(FsPath(template_ + "\\01-资料\\图纸"));
    fs::create_directories(FsPath(template_ + "\\02-空文件夹"));
    fs::create_directories(FsPath(template_ + "\\03-{甲方名称}"));
    WriteTestFile(template_ + "\\{项目名称}-进度表.xlsx", "进度");
    WriteTestFile(template_ + "\\某项目-进度表.xlsx", "另一份");
    WriteTestFile(template_ + "\\{自定字符}.txt", "custom");
    WriteTestFile(template_ + "\\01-资料\\说明.txt", "模板的说明");
    WriteTestFile(template_ + "\\01-资料\\图纸\\{城市首字母}平面.dwg", "plan");
    WriteTestFile(template_ + "\\03-{甲方名称}\\合同.txt", "合同");
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  const HostText template_ = work_.Join("模板");
  const HostText target_ = work_.Join("项目");
};

struct CopyCase {
  const char* label;
  // The run's values; none: names stay as the template has them.
  std::optional<TemplateFieldValues> values;
  bool addOnly;
  // The project folder as the user left it, before the copy.
  void (*prepare)(const HostText& target);
  TemplateFillStatus status;
  int added;
  int kept;
  int refused;
  const char* firstRefused;
  std::set<Text> tree;
  std::map<Text, Bytes> contents;  // files of the tree ("\" separators)
};

void NothingThere(const HostText&) {}

// A folder and two files of the template's names: the user's own content,
// one of them read-only.
void UsersFiles(const HostText& target) {
  fs::create_directories(FsPath(target + "\\01-资料"));
  WriteTestFile(target + "\\01-资料\\说明.txt", "用户的说明");
  WriteTestFile(target + "\\二期-进度表.xlsx", "用户的表");
  fs::permissions(FsPath(target + "\\二期-进度表.xlsx"), fs::perms::owner_write,
                  fs::perm_options::remove);
}

// A file of the user's where the template has a folder.
void UsersFileInTheWay(const HostText& target) {
  fs::create_directories(FsPath(target));
  WriteTestFile(target + "\\01-资料", "不是文件夹");
}

class FolderTemplateCopyTest : public FolderTemplateTest,
                               public ::testing::WithParamInterface<CopyCase> {};

TEST_P(FolderTemplateCopyTest, CopiesTheTree) {
  const CopyCase& c = GetParam();
  MakeTemplate();
  c.prepare(target_);
  TemplateFillOptions options;
  options.addOnly = c.addOnly;
  options.fields = c.values;
  options.nameProblem = &NameComponentProblem;

  const TemplateFillResult result = FillFromTemplate(*host_, template_, target_, options);
  EXPECT_TRUE(result.fromFolder);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.added, c.added);
  EXPECT_EQ(result.kept, c.kept);
  EXPECT_EQ(result.refused, c.refused);
  EXPECT_EQ(result.firstRefused, c.firstRefused);
  EXPECT_EQ(TreeOf(FsPath(target_)), c.tree);
  for (const auto& [name, content] : c.contents) {
    EXPECT_EQ(ReadTestFile(target_ + "\\" + name), content) << Utf8FromCp936(name);
  }
  // The template itself is only read.
  EXPECT_EQ(ReadTestFile(template_ + "\\01-资料\\说明.txt"), "模板的说明");
}

const std::set<Text> kRawTree = {"01-资料/",
                                 "01-资料/说明.txt",
                                 "01-资料/图纸/",
                                 "01-资料/图纸/{城市首字母}平面.dwg",
                                 "02-空文件夹/",
                                 "03-{甲方名称}/",
                                 "03-{甲方名称}/合同.txt",
                                 "{项目名称}-进度表.xlsx",
                                 "{自定字符}.txt",
                                 "某项目-进度表.xlsx"};

std::set<Text> FieldedTree(std::initializer_list<Text> files) {
  std::set<Text> tree = {
      "01-资料/", "01-资料/说明.txt", "01-资料/图纸/", "01-资料/图纸/BJ平面.dwg", "02-空文件夹/",
      "03-/",     "03-/合同.txt"};
  tree.insert(files);
  return tree;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderTemplateCopyTest,
    ::testing::Values(
        CopyCase{"NamesAsTheyAreWithoutValues",
                 std::nullopt,
                 false,
                 NothingThere,
                 TemplateFillStatus::Complete,
                 10,
                 0,
                 0,
                 "",
                 kRawTree,
                 {{"01-资料\\图纸\\{城市首字母}平面.dwg", "plan"}, {"{自定字符}.txt", "custom"}}},
        CopyCase{"FieldsTakeTheValues",
                 Values("二期", "甲"),
                 false,
                 NothingThere,
                 TemplateFillStatus::Complete,
                 10,
                 0,
                 0,
                 "",
                 FieldedTree({"二期-进度表.xlsx", "甲.txt", "某项目-进度表.xlsx"}),
                 {{"二期-进度表.xlsx", "进度"},
                  {"某项目-进度表.xlsx", "另一份"},
                  {"03-\\合同.txt", "合同"}}},
        // Sorted by name, "{项目名称}-进度表.xlsx" comes first and stays.
        CopyCase{"AValueThatMakesTwoNamesOneKeepsTheFirst",
                 Values("某项目", "甲"),
                 false,
                 NothingThere,
                 TemplateFillStatus::PartlyFilled,
                 9,
                 0,
                 1,
                 "某项目-进度表.xlsx",
                 FieldedTree({"某项目-进度表.xlsx", "甲.txt"}),
                 {{"某项目-进度表.xlsx", "进度"}}},
        CopyCase{"AValueThatMakesABadNameIsRefused",
                 Values("二期", "问?号"),
                 false,
                 NothingThere,
                 TemplateFillStatus::PartlyFilled,
                 9,
                 0,
                 1,
                 "{自定字符}.txt",
                 FieldedTree({"二期-进度表.xlsx", "某项目-进度表.xlsx"}),
                 {}},
        CopyCase{"AddOnlyKeepsTheUsersFiles",
                 Values("二期", "甲"),
                 true,
                 UsersFiles,
                 TemplateFillStatus::Complete,
                 7,
                 3,
                 0,
                 "",
                 FieldedTree({"二期-进度表.xlsx", "甲.txt", "某项目-进度表.xlsx"}),
                 {{"01-资料\\说明.txt", "用户的说明"}, {"二期-进度表.xlsx", "用户的表"}}},
        // The folder is skipped with the three items in it, counted as one.
        CopyCase{"AddOnlySkipsAFolderAUsersFileIsInTheWayOf",
                 Values("二期", "甲"),
                 true,
                 UsersFileInTheWay,
                 TemplateFillStatus::PartlyFilled,
                 6,
                 0,
                 1,
                 "01-资料",
                 {"01-资料", "02-空文件夹/", "03-/", "03-/合同.txt", "二期-进度表.xlsx", "甲.txt",
                  "某项目-进度表.xlsx"},
                 {{"01-资料", "不是文件夹"}}}),
    [](const auto& info) { return info.param.label; });

TEST_F(FolderTemplateTest, AddOnlyLeavesAReadOnlyFileOfTheUserAsItWas) {
  MakeTemplate();
  UsersFiles(target_);
  TemplateFillOptions options;
  options.addOnly = true;
  options.fields = Values("二期", "甲");
  ASSERT_EQ(FillFromTemplate(*host_, template_, target_, options).status,
            TemplateFillStatus::Complete);
  EXPECT_FALSE(IsWritable(FsPath(target_ + "\\二期-进度表.xlsx")));
}

// Copied files keep their modification time; their attributes are normal
// even when the template's file is read-only. A file of one buffer is read
// by the reading side, a larger one copied whole by the writing side.
TEST_F(FolderTemplateTest, FilesKeepTheirTimesAndGetNormalAttributes) {
  fs::create_directories(FsPath(template_));
  Bytes large((std::size_t{1} << 20) + 3, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 >> 3);
  const std::map<Text, Bytes> files = {{"只读.txt", "old"}, {"大.bin", large}};
  const fs::file_time_type stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const auto& [name, content] : files) {
    WriteTestFile(template_ + "\\" + name, content);
    const fs::path source = FsPath(template_ + "\\" + name);
    fs::last_write_time(source, stamp);
    fs::permissions(source, fs::perms::owner_write, fs::perm_options::remove);
  }

  const TemplateFillResult result = FillFromTemplate(*host_, template_, target_, {});
  EXPECT_EQ(result.status, TemplateFillStatus::Complete);
  EXPECT_EQ(result.added, 2);
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(Utf8FromCp936(name));
    const fs::path copy = FsPath(target_ + "\\" + name);
    EXPECT_TRUE(ReadTestFile(target_ + "\\" + name) == content);
    EXPECT_EQ(
        std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(copy) - stamp).count(),
        0);
    EXPECT_TRUE(IsWritable(copy));
    EXPECT_FALSE(IsWritable(FsPath(template_ + "\\" + name)));
  }
}

// The listing names what the copy would make, after fields, in its order,
// and marks the entry a value spoils; it writes nothing.
TEST_F(FolderTemplateTest, ListingShowsTheNamesAfterFieldsAndWritesNothing) {
  MakeTemplate();
  const std::set<Text> before = TreeOf(work_.fsPath());
  TemplateFillOptions options;
  options.fields = Values("二期", "a/b");
  options.nameProblem = &NameComponentProblem;

  const TemplateListing listing = ListTemplate(*host_, template_, options);
  EXPECT_EQ(TreeOf(work_.fsPath()), before);
  ASSERT_EQ(listing.status, TemplateFillStatus::Complete);
  std::vector<Text> paths;
  for (const TemplateListEntry& entry : listing.entries) {
    paths.push_back(entry.path + (entry.isFolder ? "\\" : ""));
    EXPECT_EQ(entry.causedByField, !entry.problem.empty()) << Utf8FromCp936(entry.path);
  }
  EXPECT_EQ(paths, (std::vector<Text>{"01-资料\\", "01-资料\\说明.txt", "01-资料\\图纸\\",
                                      "01-资料\\图纸\\BJ平面.dwg", "02-空文件夹\\", "03-\\",
                                      "03-\\合同.txt", "二期-进度表.xlsx", "a/b.txt",
                                      "某项目-进度表.xlsx"}));
  EXPECT_EQ(listing.longestPathUnits, Utf16LengthOf("01-资料\\图纸\\BJ平面.dwg"));
}

// Failures found while the template is walked, or before: nothing at all is
// created, not even the target.
struct NothingWrittenCase {
  const char* label;
  TemplateFillStatus status;
  const char* failedName;
  // The host to fill through, given the real one and the template folder.
  std::unique_ptr<HostServices> (*host)(HostServices& real, const HostText& templateFolder);
  // The target, given the work folder.
  HostText (*target)(const TempDir& work);
};

class FolderTemplateNothingWrittenTest : public FolderTemplateTest,
                                         public ::testing::WithParamInterface<NothingWrittenCase> {
};

TEST_P(FolderTemplateNothingWrittenTest, ReportsAndCreatesNothing) {
  MakeTemplate();
  const std::set<Text> before = TreeOf(work_.fsPath());
  const std::unique_ptr<HostServices> host = GetParam().host(*host_, template_);
  const TemplateFillResult result =
      FillFromTemplate(*host, template_, GetParam().target(work_), {});
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.failedName, GetParam().failedName);
  EXPECT_EQ(result.added, 0);
  EXPECT_EQ(TreeOf(work_.fsPath()), before);
  if (result.status == TemplateFillStatus::TemplateUnreadable) {
    EXPECT_EQ(ListTemplate(*host, template_, {}).status, TemplateFillStatus::TemplateUnreadable);
  }
}

std::unique_ptr<HostServices> Real(HostServices& real, const HostText&) {
  return std::make_unique<testing::ForwardingHost>(real);
}
HostText Project(const TempDir& work) { return work.Join("项目"); }

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderTemplateNothingWrittenTest,
    ::testing::Values(
        NothingWrittenCase{
            "UnreadableSubfolder", TemplateFillStatus::TemplateUnreadable, "01-资料\\图纸",
            [](HostServices& real, const HostText& folder) {
              return std::unique_ptr<HostServices>(
                  std::make_unique<UnreadableFolderHost>(real, folder + "\\01-资料\\图纸"));
            },
            Project},
        NothingWrittenCase{"UnreadableTemplate", TemplateFillStatus::TemplateUnreadable, "",
                           [](HostServices& real, const HostText& folder) {
                             return std::unique_ptr<HostServices>(
                                 std::make_unique<UnreadableFolderHost>(real, folder + "\\"));
                           },
                           Project},
        NothingWrittenCase{"FilesDoNotFit", TemplateFillStatus::DoesNotFit, "",
                           [](HostServices& real, const HostText&) {
                             return std::unique_ptr<HostServices>(
                                 std::make_unique<SmallVolumeHost>(real, 10));
                           },
                           Project},
        NothingWrittenCase{"TargetInsideTheTemplate", TemplateFillStatus::TargetInsideTemplate, "",
                           Real,
                           [](const TempDir& work) { return work.Join("模板\\01-资料\\项目"); }},
        NothingWrittenCase{"TargetIsTheTemplate", TemplateFillStatus::TargetInsideTemplate, "",
                           Real, [](const TempDir& work) { return work.Join("模板/"); }}),
    [](const auto& info) { return info.param.label; });

// A file that breaks off while it is read.
class BreakingFile final : public ReadableFile {
 public:
  BreakingFile(std::unique_ptr<ReadableFile> inner, bool copiesInside)
      : inner_(std::move(inner)), copiesInside_(copiesInside) {}
  std::size_t Read(void* buffer, std::size_t size) override {
    if (broken_) return 0;
    broken_ = true;
    return inner_->Read(buffer, std::min<std::size_t>(size, 2));
  }
  bool Seek(std::int64_t offset, Origin origin) override { return inner_->Seek(offset, origin); }
  std::int64_t Tell() override { return inner_->Tell(); }
  bool HasError() override { return broken_; }
  bool CopiesInsideSystem() override { return copiesInside_; }

 private:
  std::unique_ptr<ReadableFile> inner_;
  const bool copiesInside_;
  bool broken_ = false;
};

// The real host, with one file whose reading breaks off; `copiesInside`:
// the file is handed to the writing side to be copied whole.
class BreakingFileHost final : public testing::ForwardingHost {
 public:
  BreakingFileHost(HostServices& inner, HostText path, bool copiesInside)
      : ForwardingHost(inner), path_(std::move(path)), copiesInside_(copiesInside) {}
  std::unique_ptr<ReadableFile> OpenForReading(const HostText& path) override {
    std::unique_ptr<ReadableFile> file = inner_.OpenForReading(path);
    if (path != path_ || !file) return file;
    return std::make_unique<BreakingFile>(std::move(file), copiesInside_);
  }

 private:
  HostText path_;
  const bool copiesInside_;
};

// A template's file whose reading fails ends the fill as unreadable, named,
// whichever side reads it and in either mode: what came before it is in
// place, nothing of it or after it is, not even under a temporary name.
class FolderTemplateReadFailureTest : public FolderTemplateTest,
                                      public ::testing::WithParamInterface<std::tuple<bool, bool>> {
};

TEST_P(FolderTemplateReadFailureTest, EndsTheFillWithoutThePart) {
  const auto [copiesInside, addOnly] = GetParam();
  MakeTemplate();
  const Text broken = "01-资料\\图纸\\{城市首字母}平面.dwg";
  // More than one buffer: copied whole when the host can.
  WriteTestFile(template_ + "\\" + broken, Bytes(std::size_t{1} << 20, 'p'));
  BreakingFileHost host(*host_, template_ + "\\" + broken, copiesInside);
  TemplateFillOptions options;
  options.addOnly = addOnly;
  if (addOnly) fs::create_directories(FsPath(target_));

  const TemplateFillResult result = FillFromTemplate(host, template_, target_, options);
  EXPECT_EQ(result.status, TemplateFillStatus::TemplateUnreadable);
  EXPECT_EQ(result.failedName, broken);
  EXPECT_EQ(TreeOf(FsPath(target_)),
            (std::set<Text>{"01-资料/", "01-资料/说明.txt", "01-资料/图纸/"}));
  EXPECT_EQ(ReadTestFile(target_ + "\\01-资料\\说明.txt"), "模板的说明");
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderTemplateReadFailureTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "CopiedWhole"
                                                                      : "Streamed") +
                                  (std::get<1>(info.param) ? "AddingOnly" : "");
                         });

TEST(TemplateFolderHoldsTest, ComparesWholeNames) {
  TempDir work;
  std::unique_ptr<HostServices> host = testing::MakeTestHost(work.path(), work.path());
  EXPECT_TRUE(TemplateFolderHolds(*host, "D:\\模板", "D:\\模板\\项目"));
  EXPECT_TRUE(TemplateFolderHolds(*host, "D:\\模板\\", "D:\\模板"));
  EXPECT_TRUE(TemplateFolderHolds(*host, "D:\\", "D:\\项目"));
  EXPECT_FALSE(TemplateFolderHolds(*host, "D:\\模板", "D:\\模板二\\项目"));
  EXPECT_FALSE(TemplateFolderHolds(*host, "D:\\模板\\项目", "D:\\模板"));
  EXPECT_TRUE(
      TemplateFolderHolds(*host, "\\\\server\\share\\模板", "\\\\server\\share\\模板/项目"));
  // Names as Windows resolves them before it opens a path.
  EXPECT_TRUE(TemplateFolderHolds(*host, "D:\\模板", "D:\\项目\\..\\模板\\新"));
  EXPECT_TRUE(TemplateFolderHolds(*host, "D:\\资料\\..\\模板\\.", "D:\\模板\\\\新"));
  EXPECT_TRUE(TemplateFolderHolds(*host, "D:\\模板", "D:\\..\\..\\模板\\新"));
  EXPECT_FALSE(TemplateFolderHolds(*host, "D:\\模板", "D:\\模板\\..\\项目"));
  // "\\" as the second byte of a character is no separator: "\x95\\" is one
  // character, and "\x95\\.." one name, no step up.
  EXPECT_FALSE(TemplateFolderHolds(*host, "D:\\模板", "D:\\\x95\\..\\模板\\新"));
  // A folder whose name ends in such a character ("擻") does not hold the
  // folder beside it whose name begins with it ("擻项目").
  EXPECT_FALSE(TemplateFolderHolds(*host, "D:\\\x93\\", "D:\\\x93\\项目"));
}

// The built-in template, listed from the program's own bytes.
TEST(TemplateArchiveListingTest, ListsAnArchiveHeldInMemory) {
  const TemplateListing listing = ListTemplateArchive(DefaultTemplateArchive, {});
  ASSERT_EQ(listing.status, TemplateFillStatus::Complete);
  std::set<Text> names;
  for (const TemplateListEntry& entry : listing.entries) {
    EXPECT_TRUE(entry.isFolder);
    EXPECT_EQ(entry.problem, "");
    names.insert(ReplaceAll(entry.path, "\\", "/") + "/");
  }
  EXPECT_EQ(names, testing::TemplateTree());
  EXPECT_EQ(
      ListTemplateArchive(std::string_view("not an archive at all, not even close"), {}).status,
      TemplateFillStatus::NotAnArchive);
}

}  // namespace
}  // namespace tarnwick
