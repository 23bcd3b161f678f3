// The two kinds of template under one set of rules: each case is a template
// folder and the same tree as a ZIP archive (entries in the order the folder
// is walked), filled into two project folders; both must give the same
// tree, the same contents, the same counts and the same report, and a
// listing of either (the preview's) marks what the fill leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/naming/name_check.h"
#include "core/templates/template_fill.h"
#include "host/code_page.h"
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

// The real host, telling whether letter case is ignored as the test says.
class CaseHost : public testing::ForwardingHost {
 public:
  CaseHost(HostServices& inner, bool ignoreCase) : ForwardingHost(inner), ignoreCase_(ignoreCase) {}
  bool NamesIgnoreCase(const HostText&) override { return ignoreCase_; }

 private:
  bool ignoreCase_;
};

// A file of the template folder and its content, or a symbolic link; the
// folders above it are made with it.
struct Item {
  Text path;  // below the template, "\" between names
  Text content;
  const char* linkTo = nullptr;  // a link's target, relative to the link's folder
};

// How the target's file system compares letter case for a case.
enum class LetterCase {
  AsTheDiskDoes,  // the case does not depend on it
  Ignored,
  Kept,  // run only where the disk keeps names that differ in case apart
};

struct ParityCase {
  const char* label;
  LetterCase letterCase;
  std::vector<Item> items;
  Text projectName;  // the value of {项目名称}
  // What both must give.
  TemplateFillStatus status;
  int refused;
  Text firstRefused;
  std::set<Text> tree;
};

void PrintTo(const ParityCase& c, std::ostream* out) { *out << c.label; }

// An entry of a listing: its path, whether it is a folder, its problem.
using ListedEntry = std::tuple<Text, bool, Text>;

std::vector<ListedEntry> ListedEntries(const TemplateListing& listing) {
  EXPECT_EQ(listing.status, TemplateFillStatus::Complete);
  std::vector<ListedEntry> entries;
  for (const TemplateListEntry& entry : listing.entries) {
    entries.emplace_back(entry.path, entry.isFolder, entry.problem);
  }
  return entries;
}

// Everything in a filled folder: its tree and the content of every file.
std::set<std::pair<Text, Bytes>> ContentsOf(const HostText& folder) {
  std::set<std::pair<Text, Bytes>> contents;
  for (const Text& name : TreeOf(FsPath(folder))) {
    contents.emplace(name, name.ends_with("/")
                               ? Bytes()
                               : ReadTestFile(folder + "\\" + ReplaceAll(name, "/", "\\")));
  }
  return contents;
}

// `depth` folders "a", one in the other, "\\" between them and after the last.
Text Nested(int depth) {
  Text path;
  for (int i = 0; i < depth; ++i) path += "a\\";
  return path;
}

// The tree of folders "a" down to `depth`, as TreeOf gives it, and a file.
std::set<Text> NestedTree(int depth, const Text& file) {
  std::set<Text> tree;
  Text path;
  for (int i = 0; i < depth; ++i) {
    path += "a/";
    tree.insert(path);
  }
  tree.insert(path + file);
  return tree;
}

class TemplateParityTest : public ::testing::TestWithParam<ParityCase> {
 protected:
  // The archive of the template folder: its folders and files in the order
  // the folder is walked (each folder's items sorted by name, depth first).
  void AddToArchive(ZipBuilder& zip, const HostText& folder, const Text& relative) {
    std::vector<DirectoryEntry> entries = *real_->ListDirectory(folder);
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    for (const DirectoryEntry& entry : entries) {
      const Text name = relative.empty() ? entry.name : relative + "/" + entry.name;
      if (entry.kind == FileKind::Directory) {
        zip.Directory(name + "/");
        AddToArchive(zip, folder + "\\" + entry.name, name);
      } else if (entry.kind != FileKind::File) {
        // A link as Info-ZIP stores it on Unix: its target as its content.
        testing::ZipEntry link;
        link.name = name;
        link.data = fs::read_symlink(FsPath(folder + "\\" + entry.name)).string();
        link.method = 0;
        link.versionMadeBy = 0x0314;
        link.externalAttributes = 0120777u << 16;
        zip.Add(link);
      } else {
        zip.File(name, ReadTestFile(folder + "\\" + entry.name));
      }
    }
  }

  // The template folder of `items` and the same tree as an archive; a link
  // the system cannot make ends it with `linkError`.
  void MakeTemplates(const std::vector<Item>& items, const HostText& folderTemplate,
                     const HostText& archiveTemplate, std::error_code& linkError) {
    fs::create_directories(FsPath(folderTemplate));
    for (const Item& item : items) {
      const HostText path = folderTemplate + "\\" + item.path;
      fs::create_directories(FsPath(path).parent_path());
      if (item.linkTo == nullptr) {
        WriteTestFile(path, item.content);
        continue;
      }
      fs::create_symlink(FsPath(item.linkTo), FsPath(path), linkError);
      if (linkError) return;
    }
    ZipBuilder zip;
    AddToArchive(zip, folderTemplate, {});
    WriteTestFile(archiveTemplate, zip.Build());
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), desktop_.path());
};

TEST_P(TemplateParityTest, ArchiveAndFolderGiveTheSame) {
  const ParityCase& c = GetParam();
  const bool diskIgnoresCase = real_->NamesIgnoreCase(work_.path());
  if (c.letterCase == LetterCase::Kept && diskIgnoresCase) {
    GTEST_SKIP() << "names that differ in case are one name on this file system";
  }
  const HostText folderTemplate = work_.Join("模板");
  const HostText archiveTemplate = work_.Join("模板.zip");
  std::error_code linkError;
  MakeTemplates(c.items, folderTemplate, archiveTemplate, linkError);
  if (linkError)
    GTEST_SKIP() << "this system makes no symbolic links here: " << linkError.message();

  CaseHost host(*real_, c.letterCase == LetterCase::AsTheDiskDoes
                            ? diskIgnoresCase
                            : c.letterCase == LetterCase::Ignored);
  TemplateFillOptions options;
  options.fields = TemplateFieldValues{};
  options.fields->projectName = c.projectName;
  options.neverReplace = true;
  options.nameProblem = &NameComponentProblem;
  // What a preview lists, before anything is written.
  const std::vector<ListedEntry> folderListing =
      ListedEntries(ListTemplate(host, folderTemplate, options, work_.Join("从文件夹")));
  const std::vector<ListedEntry> archiveListing =
      ListedEntries(ListTemplate(host, archiveTemplate, options, work_.Join("从压缩包")));
  const TemplateFillResult fromFolder =
      FillFromTemplate(host, folderTemplate, work_.Join("从文件夹"), options);
  const TemplateFillResult fromArchive =
      FillFromTemplate(host, archiveTemplate, work_.Join("从压缩包"), options);

  EXPECT_EQ(fromFolder.status, c.status);
  EXPECT_EQ(fromFolder.refused, c.refused);
  EXPECT_EQ(fromFolder.firstRefused, c.firstRefused);
  EXPECT_EQ(TreeOf(FsPath(work_.Join("从文件夹"))), c.tree);

  EXPECT_EQ(fromArchive.status, fromFolder.status);
  EXPECT_EQ(fromArchive.added, fromFolder.added);
  EXPECT_EQ(fromArchive.kept, fromFolder.kept);
  EXPECT_EQ(fromArchive.refused, fromFolder.refused);
  // The archive names its entries as it stores them: "/" between names and
  // after a folder's.
  Text archiveFirst = ReplaceAll(fromArchive.firstRefused, "/", "\\");
  if (archiveFirst.ends_with("\\")) archiveFirst.pop_back();
  EXPECT_EQ(archiveFirst, fromFolder.firstRefused);
  EXPECT_EQ(ContentsOf(work_.Join("从压缩包")), ContentsOf(work_.Join("从文件夹")));

  // The listing marks what the fill leaves out, the same for both.
  EXPECT_EQ(archiveListing, folderListing);
  std::set<Text> listedTree;
  int listedLeftOut = 0;
  for (const auto& [path, isFolder, problem] : folderListing) {
    if (problem.empty()) {
      listedTree.insert(ReplaceAll(path, "\\", "/") + (isFolder ? "/" : ""));
    } else {
      ++listedLeftOut;
    }
  }
  EXPECT_EQ(listedLeftOut, c.refused);
  EXPECT_EQ(listedTree, c.tree);
}

// Completing a project folder that is there: what the user has in it stays
// byte for byte, a file where the template has a folder leaves that folder
// out, and both kinds say the same.
TEST_F(TemplateParityTest, CompletingAFolderGivesTheSame) {
  const HostText folderTemplate = work_.Join("模板");
  const HostText archiveTemplate = work_.Join("模板.zip");
  std::error_code linkError;
  MakeTemplates({{"{项目名称}-进度表.xlsx", "进度"}, {"资料\\b.txt", "资料"}, {"说明.txt", "说明"}},
                folderTemplate, archiveTemplate, linkError);
  ASSERT_FALSE(linkError);
  TemplateFillOptions options;
  options.fields = TemplateFieldValues{};
  options.fields->projectName = "某项目";
  options.addOnly = true;
  options.nameProblem = &NameComponentProblem;
  std::vector<TemplateFillResult> results;
  for (const HostText& templatePath : {folderTemplate, archiveTemplate}) {
    const HostText project = work_.Join(templatePath == folderTemplate ? "从文件夹" : "从压缩包");
    fs::create_directories(FsPath(project));
    WriteTestFile(project + "\\某项目-进度表.xlsx", "用户改过的进度");
    WriteTestFile(project + "\\资料", "用户的文件");
    results.push_back(FillFromTemplate(*real_, templatePath, project, options));
    EXPECT_EQ(ContentsOf(project),
              (std::set<std::pair<Text, Bytes>>{{"某项目-进度表.xlsx", "用户改过的进度"},
                                                {"资料", "用户的文件"},
                                                {"说明.txt", "说明"}}));
  }
  EXPECT_EQ(results[0].status, TemplateFillStatus::PartlyFilled);
  EXPECT_EQ(results[0].refused, 1);
  EXPECT_EQ(results[0].firstRefused, "资料");
  EXPECT_EQ(results[1].status, results[0].status);
  EXPECT_EQ(results[1].added, results[0].added);
  EXPECT_EQ(results[1].kept, results[0].kept);
  EXPECT_EQ(results[1].refused, results[0].refused);
  EXPECT_EQ(ReplaceAll(results[1].firstRefused, "/", ""), results[0].firstRefused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateParityTest,
    ::testing::Values(
        // "{" sorts before the Chinese names: the field's file comes first.
        ParityCase{"EqualAfterFields",
                   LetterCase::AsTheDiskDoes,
                   {{"{项目名称}-进度表.xlsx", "进度"}, {"某项目-进度表.xlsx", "另一份"}},
                   "某项目",
                   TemplateFillStatus::PartlyFilled,
                   1,
                   "某项目-进度表.xlsx",
                   {"某项目-进度表.xlsx"}},
        ParityCase{
            "EqualAfterFieldsInAFolder",
            LetterCase::Ignored,
            {{"资料\\{项目名称}.txt", "一"}, {"资料\\某项目.txt", "二"}, {"资料\\说明.txt", "三"}},
            "某项目",
            TemplateFillStatus::PartlyFilled,
            1,
            "资料\\某项目.txt",
            {"资料/", "资料/某项目.txt", "资料/说明.txt"}},
        ParityCase{"EqualInLetterCaseWhereCaseIsIgnored",
                   LetterCase::Ignored,
                   {{"abc.txt", "小写"}, {"{项目名称}.txt", "大写"}},
                   "ABC",
                   TemplateFillStatus::PartlyFilled,
                   1,
                   "{项目名称}.txt",
                   {"abc.txt"}},
        ParityCase{"EqualInLetterCaseWhereCaseCounts",
                   LetterCase::Kept,
                   {{"abc.txt", "小写"}, {"{项目名称}.txt", "大写"}},
                   "ABC",
                   TemplateFillStatus::Complete,
                   0,
                   "",
                   {"ABC.txt", "abc.txt"}},
        ParityCase{"AFolderThenAFileOfItsName",
                   LetterCase::AsTheDiskDoes,
                   {{"{项目名称}\\说明.txt", "说明"}, {"某项目", "文件"}},
                   "某项目",
                   TemplateFillStatus::PartlyFilled,
                   1,
                   "某项目",
                   {"某项目/", "某项目/说明.txt"}},
        ParityCase{
            "AFileThenAFolderOfItsName",
            LetterCase::AsTheDiskDoes,
            {{"{项目名称}", "文件"}, {"某项目\\说明.txt", "说明"}, {"某项目\\图纸\\a.dwg", "图"}},
            "某项目",
            TemplateFillStatus::PartlyFilled,
            1,
            "某项目",
            {"某项目"}},
        // The 64th folder down is left out with all it holds, counted once.
        ParityCase{"FoldersNestedTooDeep",
                   LetterCase::AsTheDiskDoes,
                   {{Nested(63) + "深.txt", "到此"}, {Nested(66) + "更深.txt", "太深"}},
                   "某项目",
                   TemplateFillStatus::PartlyFilled,
                   1,
                   Nested(64).substr(0, Nested(64).size() - 1),
                   NestedTree(63, "深.txt")},
        // A value that spoils a folder's name: the folder is left out with
        // all it holds and counts as one.
        ParityCase{"AFolderWhoseNameIsRefused",
                   LetterCase::AsTheDiskDoes,
                   {{"{项目名称}\\说明.txt", "说明"},
                    {"{项目名称}\\图纸\\a.dwg", "图"},
                    {"资料\\b.txt", "资料"}},
                   "a?b",
                   TemplateFillStatus::PartlyFilled,
                   1,
                   "{项目名称}",
                   {"资料/", "资料/b.txt"}},
        // Links are never followed: each is left out and counted.
        ParityCase{
            "LinksAreLeftOut",
            LetterCase::AsTheDiskDoes,
            {{"资料\\说明.txt", "说明"}, {"链接", "", "资料"}, {"表链接", "", "资料\\说明.txt"}},
            "某项目",
            TemplateFillStatus::PartlyFilled,
            2,
            "表链接",
            {"资料/", "资料/说明.txt"}},
        ParityCase{"TheSameNameInTwoFoldersIsNoClash",
                   LetterCase::AsTheDiskDoes,
                   {{"甲\\{项目名称}.txt", "一"}, {"乙\\某项目.txt", "二"}},
                   "某项目",
                   TemplateFillStatus::Complete,
                   0,
                   "",
                   {"甲/", "甲/某项目.txt", "乙/", "乙/某项目.txt"}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tarnwick
