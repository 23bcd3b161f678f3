// FillFromTemplate on the platform's real host, in temporary folders: what
// it reports, and that a folder that exists keeps everything in it.
#include "core/templates/template_fill.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "resources/default_template.h"
#include "tests/support/folder_tree.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/unzip_to.h"
#include "tests/support/volume_hosts.h"
#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using testing::FsPath;
using testing::IgnoringCaseHost;
using testing::IsWritable;
using testing::ReadTestFile;
using testing::SmallVolumeHost;
using testing::TempDir;
using testing::TreeOf;
using testing::WriteTestFile;
using testing::ZipBuilder;
using testing::ZipEntry;

// Every file below `root` with its content and whether it is writable, and
// every folder: what must not change when a fill only adds.
struct Snapshot {
  // Keyed by the names TreeOf gives. Only files have an entry here; folders end in '/' and have
  // none.
  std::map<Text, Bytes> contents;
  std::map<Text, bool> writable;
  // Kept so that a file rewritten with its old content still shows as changed.
  std::map<Text, fs::file_time_type> modified;
  bool operator==(const Snapshot&) const = default;
};

Snapshot SnapshotOf(const fs::path& root) {
  Snapshot snapshot;
  for (const Text& name : TreeOf(root)) {
    // relative_path drops any root part of the name, so the result is joined below root.
    const fs::path path = root / FsPath(name).relative_path();
    if (name.back() != '/') {
      std::ifstream file(path, std::ios::binary);
      snapshot.contents[name] = Bytes(std::istreambuf_iterator<char>(file), {});
      snapshot.modified[name] = fs::last_write_time(path);
    }
    snapshot.writable[name] = IsWritable(path);
  }
  return snapshot;
}

// The part of `after` that was in `before`.
Snapshot Restricted(const Snapshot& after, const Snapshot& before) {
  Snapshot result;
  for (const auto& [name, writable] : before.writable) {
    if (after.writable.count(name) != 0) result.writable[name] = after.writable.at(name);
    if (after.contents.count(name) != 0) result.contents[name] = after.contents.at(name);
    if (after.modified.count(name) != 0) result.modified[name] = after.modified.at(name);
  }
  return result;
}

ZipEntry Damaged(std::string name) {
  ZipEntry entry;
  entry.name = std::move(name);
  // The stored CRC differs from the data's in its lowest bit, so the entry's content can be read
  // out but fails its check.
  entry.data = std::string(100000, 'd');
  entry.crc = testing::Crc32Of(entry.data) ^ 1;
  return entry;
}

class TemplateFillTest : public ::testing::Test {
 protected:
  HostText WriteArchive(const Bytes& bytes, const HostText& name = "模板.zip") {
    const HostText path = work_.Join(name);
    WriteTestFile(path, bytes);
    return path;
  }
  TemplateFillResult Fill(const Bytes& archive, bool addOnly) {
    TemplateFillOptions options;
    options.addOnly = addOnly;
    return FillFromTemplate(*host_, WriteArchive(archive), target_, options);
  }
  // The project folder as the user left it: a folder and files of the
  // same names as the template's, one of them read-only, and a file the
  // template does not know.
  void MakeUsersFolder() {
    fs::create_directories(FsPath(target_ + "\\资料"));
    WriteTestFile(target_ + "\\资料\\说明.txt", "用户的说明");
    WriteTestFile(target_ + "\\只读.txt", "用户的只读文件");
    // Removing owner_write makes the file read-only. Add-only must leave it that way, and a normal
    // fill must still replace it.
    fs::permissions(FsPath(target_ + "\\只读.txt"), fs::perms::owner_write,
                    fs::perm_options::remove);
    WriteTestFile(target_ + "\\自己的.txt", "mine");
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  const HostText target_ = work_.Join("项目");
};

// Three entries already exist in the user's folder (资料/, 资料/说明.txt, 只读.txt). 新文件夹/新.txt has no
// folder entry of its own, yet the fill counts 新文件夹/ as one more added item.
const Bytes kUsersTemplate = ZipBuilder()
                                 .Directory("资料/")
                                 .File("资料/说明.txt", "模板的说明")
                                 .File("只读.txt", "模板的只读文件")
                                 .Directory("资料/新/")
                                 .File("新文件夹/新.txt", "new")
                                 .File("根.txt", "root")
                                 .Build();

TEST_F(TemplateFillTest, AddOnlyKeepsEveryExistingItemAndAddsTheMissingOnes) {
  MakeUsersFolder();
  const Snapshot before = SnapshotOf(FsPath(target_));

  const TemplateFillResult result = Fill(kUsersTemplate, true);
  EXPECT_EQ(result.status, TemplateFillStatus::Complete);
  EXPECT_EQ(result.kept, 3) << "资料/, 资料/说明.txt, 只读.txt";
  EXPECT_EQ(result.added, 4) << "资料/新/, 新文件夹/, 新文件夹/新.txt, 根.txt";
  EXPECT_EQ(result.refused, 0);

  const Snapshot after = SnapshotOf(FsPath(target_));
  // Every item the user had keeps its content, writability and modification time. 自己的.txt, unknown
  // to the template, is among them.
  EXPECT_EQ(Restricted(after, before), before);
  EXPECT_FALSE(IsWritable(FsPath(target_ + "\\只读.txt")));
  EXPECT_EQ(TreeOf(FsPath(target_)),
            (std::set<Text>{"资料/", "资料/说明.txt", "资料/新/", "只读.txt", "自己的.txt",
                            "新文件夹/", "新文件夹/新.txt", "根.txt"}));
  EXPECT_EQ(ReadTestFile(target_ + "\\新文件夹\\新.txt"), "new");
}

TEST_F(TemplateFillTest, WithoutAddOnlyATemplateFileReplacesTheUsersOne) {
  MakeUsersFolder();
  const TemplateFillResult result = Fill(kUsersTemplate, false);
  EXPECT_EQ(result.status, TemplateFillStatus::Complete);
  // Both template files replace the user's, giving 6 added: 资料/说明.txt, 只读.txt, 资料/新/, 新文件夹/,
  // 新文件夹/新.txt and 根.txt.
  EXPECT_EQ(result.kept, 1) << "the folder 资料/";
  EXPECT_EQ(result.added, 6);
  EXPECT_EQ(ReadTestFile(target_ + "\\只读.txt"), "模板的只读文件");
  EXPECT_TRUE(IsWritable(FsPath(target_ + "\\只读.txt")));
}

TEST_F(TemplateFillTest, AddOnlyTwiceAddsNothingTheSecondTime) {
  const HostText archive = WriteArchive(Bytes(DefaultTemplateArchive));
  TemplateFillOptions addOnly;
  addOnly.addOnly = true;
  const TemplateFillResult first = FillFromTemplate(*host_, archive, target_, addOnly);
  EXPECT_EQ(first.status, TemplateFillStatus::Complete);
  // On the second run every one of the default template's 18 items exists, so all 18 are kept and
  // none are added.
  EXPECT_EQ(first.added, 18);
  EXPECT_EQ(first.kept, 0);
  const TemplateFillResult second = FillFromTemplate(*host_, archive, target_, addOnly);
  EXPECT_EQ(second.status, TemplateFillStatus::Complete);
  EXPECT_EQ(second.added, 0);
  EXPECT_EQ(second.kept, 18);
  EXPECT_EQ(TreeOf(FsPath(target_)), testing::TemplateTree());
}

// A file of the user's where the template has a folder: the file stays, the
// folder is refused with what the template puts in it, counted as one (as
// for a folder template), the rest is added.
TEST_F(TemplateFillTest, AddOnlyRefusesWhatAUsersFileIsInTheWayOf) {
  fs::create_directories(FsPath(target_));
  WriteTestFile(target_ + "\\图纸", "a file, not a folder");
  fs::create_directories(FsPath(target_ + "\\报告.txt"));  // a folder where a file would go

  const TemplateFillResult result = Fill(ZipBuilder()
                                             .Directory("图纸/")
                                             .File("图纸/平面.dwg", "plan")
                                             .File("报告.txt", "report")
                                             .File("其他.txt", "other")
                                             .Build(),
                                         true);
  // Refused 1 is 图纸/ together with 平面.dwg. Kept 1 is 报告.txt, whose place the user's folder holds.
  // Added 1 is 其他.txt.
  EXPECT_EQ(result.status, TemplateFillStatus::PartlyFilled);
  EXPECT_EQ(result.refused, 1);
  EXPECT_EQ(result.firstRefused, "图纸/");
  EXPECT_EQ(result.kept, 1);
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(ReadTestFile(target_ + "\\图纸"), "a file, not a folder");
  EXPECT_EQ(TreeOf(FsPath(target_)), (std::set<Text>{"图纸", "报告.txt/", "其他.txt"}));
}

// A damaged entry ends the fill. The user's file of the same name as a
// damaged entry is never opened; the file the fill started itself is gone.
TEST_F(TemplateFillTest, AddOnlyFailureHalfwayLeavesTheUsersItemsAlone) {
  MakeUsersFolder();
  const Snapshot before = SnapshotOf(FsPath(target_));

  // 只读.txt exists, so it is kept without being read and its damage goes unseen. 前.txt is added,
  // 坏.bin ends the fill, and 后.txt is never reached.
  const TemplateFillResult result = Fill(ZipBuilder()
                                             .Add(Damaged("只读.txt"))
                                             .File("前.txt", "before")
                                             .Add(Damaged("坏.bin"))
                                             .File("后.txt", "after")
                                             .Build(),
                                         true);
  EXPECT_EQ(result.status, TemplateFillStatus::NotAnArchive);
  EXPECT_EQ(result.failedName, "坏.bin");
  EXPECT_EQ(result.kept, 1);
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(Restricted(SnapshotOf(FsPath(target_)), before), before);
  EXPECT_EQ(TreeOf(FsPath(target_)),
            (std::set<Text>{"资料/", "资料/说明.txt", "只读.txt", "自己的.txt", "前.txt"}));
}

TEST_F(TemplateFillTest, RefusedEntriesAreCountedAndTheFirstNamed) {
  ZipEntry emoji;
  // A u8 literal is of char8_t in C++20, hence the cast. Flag bit 11 marks the name as UTF-8 in
  // the zip format.
  emoji.name = reinterpret_cast<const char*>(u8"表情😀.txt");
  emoji.data = "x";
  emoji.flags = 1u << 11;
  const TemplateFillResult result =
      Fill(ZipBuilder().File("好.txt", "ok").Add(emoji).File("../逃.txt", "escape").Build(), true);
  EXPECT_EQ(result.status, TemplateFillStatus::PartlyFilled);
  EXPECT_EQ(result.refused, 2);
  // The character without a code page 936 form is shown as "?" (two on
  // Windows, one for each half of its UTF-16 form).
  EXPECT_TRUE(result.firstRefused.starts_with("表情?")) << result.firstRefused;
  EXPECT_TRUE(result.firstRefused.ends_with("?.txt")) << result.firstRefused;
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(TreeOf(work_.fsPath()), (std::set<Text>{"模板.zip", "项目/", "项目/好.txt"}));
}

// Failures found before anything is written leave no trace: unlike UnzipTo,
// the fill does not create the target for a template it cannot read.
struct NothingWrittenCase {
  const char* label;
  TemplateFillStatus status;
  // The template path, given the work folder (which holds 模板.zip, a
  // text file, and a file named 文件).
  HostText (*templatePath)(const TempDir& work);
  HostText (*target)(const TempDir& work);
};

class TemplateFillNothingWrittenTest : public TemplateFillTest,
                                       public ::testing::WithParamInterface<NothingWrittenCase> {};

TEST_P(TemplateFillNothingWrittenTest, ReportsAndCreatesNothing) {
  WriteArchive(Bytes(DefaultTemplateArchive));
  // Over 32 bytes, so it can be read and judged as not an archive rather than as simply too short.
  WriteTestFile(work_.Join("文本.txt"), "This is a text file, long enough to read 32 bytes from.");
  WriteTestFile(work_.Join("文件"), "in the way");
  const std::set<Text> before = TreeOf(work_.fsPath());

  const TemplateFillResult result =
      FillFromTemplate(*host_, GetParam().templatePath(work_), GetParam().target(work_), {});
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.added, 0);
  EXPECT_EQ(TreeOf(work_.fsPath()), before);
  // A reason is required only where there is a real path. An empty target has nothing to report
  // on.
  if (result.status == TemplateFillStatus::TargetNotCreated && !GetParam().target(work_).empty()) {
    EXPECT_FALSE(result.reason.empty());
  }
}

HostText ArchiveIn(const TempDir& work) { return work.Join("模板.zip"); }
HostText ProjectIn(const TempDir& work) { return work.Join("项目"); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFillNothingWrittenTest,
    ::testing::Values(
        NothingWrittenCase{"EmptyTemplatePath", TemplateFillStatus::TemplateMissing,
                           [](const TempDir&) { return HostText(); }, ProjectIn},
        NothingWrittenCase{"MissingTemplate", TemplateFillStatus::TemplateMissing,
                           [](const TempDir& work) { return work.Join("无此模板.zip"); },
                           ProjectIn},
        NothingWrittenCase{"TextFileAsTemplate", TemplateFillStatus::NotAnArchive,
                           [](const TempDir& work) { return work.Join("文本.txt"); }, ProjectIn},
        NothingWrittenCase{"EmptyTarget", TemplateFillStatus::TargetNotCreated, ArchiveIn,
                           [](const TempDir&) { return HostText(); }},
        NothingWrittenCase{"TargetIsAFile", TemplateFillStatus::TargetNotCreated, ArchiveIn,
                           [](const TempDir& work) { return work.Join("文件"); }},
        NothingWrittenCase{"TargetBelowAFile", TemplateFillStatus::TargetNotCreated, ArchiveIn,
                           [](const TempDir& work) { return work.Join("文件\\项目"); }}),
    [](const auto& info) { return info.param.label; });

TEST_F(TemplateFillTest, UnzipToStillCreatesTheTargetBeforeReadingTheArchive) {
  const HostText text = WriteArchive("This is a text file, long enough to read 32 bytes from.");
  // Returns 0 on this text file, yet the target folder exists afterwards, unlike with
  // FillFromTemplate.
  EXPECT_EQ(UnzipTo(*host_, text, target_), 0);
  EXPECT_TRUE(host_->IsDirectory(target_));
}

// An entry that says it inflates to 1 GiB, as a small bomb does.
ZipEntry Huge(std::string name) {
  ZipEntry entry;
  entry.name = std::move(name);
  entry.data = "small";
  // The header claims 1 << 30 = 1073741824 bytes while only 5 bytes of data are stored.
  entry.uncompressedSize = 1u << 30;
  return entry;
}

TEST_F(TemplateFillTest, FilesThatCannotFitAreRefusedBeforeAnythingIsWritten) {
  // Reports 100 << 20 = 104857600 free bytes.
  SmallVolumeHost host(*host_, 100u << 20);
  const HostText archive =
      WriteArchive(ZipBuilder().File("先.txt", "first").Add(Huge("大.bin")).Build());
  const std::set<Text> before = TreeOf(work_.fsPath());

  const TemplateFillResult result = FillFromTemplate(host, archive, target_, {});
  EXPECT_EQ(result.status, TemplateFillStatus::DoesNotFit);
  // Needed is 1073741824 for 大.bin plus 5 for "first", giving 1073741829. That exceeds the free
  // space, so not even 先.txt is written.
  EXPECT_EQ(result.neededBytes, (1u << 30) + 5);
  EXPECT_EQ(result.freeBytes, 100u << 20);
  EXPECT_EQ(TreeOf(work_.fsPath()), before);
  // UnzipTo creates the target but writes none of the files into it.
  EXPECT_EQ(UnzipTo(host, archive, target_), 0);
  EXPECT_EQ(TreeOf(FsPath(target_)), std::set<Text>{});
}

TEST_F(TemplateFillTest, AddOnlyCountsOnlyTheFilesItWillWrite) {
  fs::create_directories(FsPath(target_ + "\\资料"));
  WriteTestFile(target_ + "\\资料\\大.bin", "the user's");
  // The huge entry matches the user's 资料/大.bin and will be kept. Only the 3 bytes of 新.txt are
  // counted, so the fill fits.
  SmallVolumeHost host(*host_, 100u << 20);
  TemplateFillOptions addOnly;
  addOnly.addOnly = true;
  const TemplateFillResult result = FillFromTemplate(
      host, WriteArchive(ZipBuilder().Add(Huge("资料/大.bin")).File("新.txt", "new").Build()),
      target_, addOnly);
  EXPECT_EQ(result.status, TemplateFillStatus::Complete);
  EXPECT_EQ(result.kept, 1);
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(ReadTestFile(target_ + "\\资料\\大.bin"), "the user's");
}

// On a file system that ignores case (Windows always; here on Linux the
// host says so), a later entry that differs from an earlier one only in
// case is refused and the first keeps its content.
struct CaseClashCase {
  const char* label;
  std::vector<ZipEntry> entries;
  int refused;
  const char* firstRefused;
  std::set<Text> tree;
};

ZipEntry FileEntry(std::string name, std::string data) {
  ZipEntry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

ZipEntry FolderEntry(std::string name) {
  ZipEntry entry;
  entry.name = std::move(name);
  // Method 0 stores the entry uncompressed, and 0x10 is the MS-DOS directory attribute. Together
  // with the trailing '/', this marks a folder.
  entry.method = 0;
  entry.externalAttributes = 0x10;
  return entry;
}

class TemplateFillCaseTest : public TemplateFillTest,
                             public ::testing::WithParamInterface<CaseClashCase> {};

TEST_P(TemplateFillCaseTest, LaterNameEqualButForCaseIsRefused) {
  ZipBuilder zip;
  for (const ZipEntry& entry : GetParam().entries) zip.Add(entry);
  // The host reports a file system that ignores case, so clashes are judged without regard to case
  // even on Linux.
  IgnoringCaseHost host(*host_);
  const TemplateFillResult result = FillFromTemplate(host, WriteArchive(zip.Build()), target_, {});
  EXPECT_EQ(result.refused, GetParam().refused);
  EXPECT_EQ(result.firstRefused, GetParam().firstRefused);
  EXPECT_EQ(result.status, GetParam().refused == 0 ? TemplateFillStatus::Complete
                                                   : TemplateFillStatus::PartlyFilled);
  EXPECT_EQ(TreeOf(FsPath(target_)), GetParam().tree);
  // The first entry must keep its content "first". Cases that open with a folder have no content
  // to check.
  const Text first = GetParam().entries.front().name;
  if (first.back() != '/') {
    EXPECT_EQ(ReadTestFile(target_ + "\\" + ReplaceAll(first, "/", "\\")), "first");
  }
}

// Repeating exactly the same folder name, as the third Plan/ does, is not refused. Repeating a
// file name, as in SameNameTwice, is. Roman numerals Ⅰ and Ⅱ are different letters and both stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFillCaseTest,
    ::testing::Values(
        CaseClashCase{"AsciiFiles",
                      {FileEntry("Read.txt", "first"), FileEntry("READ.TXT", "second"),
                       FileEntry("read.txt", "third")},
                      2,
                      "READ.TXT",
                      {"Read.txt"}},
        CaseClashCase{"SameNameTwice",
                      {FileEntry("同.txt", "first"), FileEntry("同.txt", "second")},
                      1,
                      "同.txt",
                      {"同.txt"}},
        CaseClashCase{"FullWidthLetters",
                      {FileEntry("Ａ图.txt", "first"), FileEntry("ａ图.txt", "second")},
                      1,
                      "ａ图.txt",
                      {"Ａ图.txt"}},
        CaseClashCase{"GreekAndCyrillic",
                      {FileEntry("ΩЖ.txt", "first"), FileEntry("ωж.txt", "second")},
                      1,
                      "ωж.txt",
                      {"ΩЖ.txt"}},
        CaseClashCase{"FileInAFolderOfOtherCase",
                      {FileEntry("Docs/a.txt", "first"), FileEntry("docs/A.txt", "second")},
                      1,
                      "docs/A.txt",
                      {"Docs/", "Docs/a.txt"}},
        CaseClashCase{"FoldersOfOtherCase",
                      {FolderEntry("Plan/"), FolderEntry("plan/"), FolderEntry("Plan/")},
                      1,
                      "plan/",
                      {"Plan/"}},
        CaseClashCase{"FileThenFolderOfTheSameName",
                      {FileEntry("x", "first"), FolderEntry("X/")},
                      1,
                      "X/",
                      {"x"}},
        CaseClashCase{"DifferentNamesStay",
                      {FileEntry("图一.txt", "first"), FileEntry("图二.txt", "second"),
                       FileEntry("Ⅰ.txt", "i"), FileEntry("Ⅱ.txt", "ii")},
                      0,
                      "",
                      {"图一.txt", "图二.txt", "Ⅰ.txt", "Ⅱ.txt"}}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tarnwick
