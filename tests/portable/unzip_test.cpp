// UnzipTo on the platform's real host, in temporary folders.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/code_page.h"
#include "resources/default_template.h"
#include "tests/support/folder_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/unzip_to.h"
#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using testing::FsPath;
using testing::IsWritable;
using testing::ReadTestFile;
using testing::TempDir;
using testing::TreeOf;
using testing::WriteTestFile;
using testing::ZipBuilder;
using testing::ZipEntry;

// Converts a file time to whole seconds since the Unix epoch by way of the system clock, so it can
// be compared with the seconds stored in an extended timestamp field.
std::int64_t UnixSecondsOf(fs::file_time_type time) {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::file_clock::to_sys(time).time_since_epoch())
      .count();
}

// Bytes that compress well and bytes that do not, so that both deflate
// block kinds and several 16384-byte pieces are exercised.
std::string MixedContent(std::size_t size) {
  // Alternates 5000-byte runs. Even runs cycle through 'a' to 'g' (i % 7), and odd runs take the
  // top byte of a 32-bit linear congruential state that advances on every byte. The fixed seed
  // makes equal sizes give equal bytes, which the read-back comparisons rely on.
  std::string data(size, '\0');
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1103515245 + 12345;
    data[i] = (i / 5000) % 2 == 0 ? static_cast<char>('a' + i % 7) : static_cast<char>(state >> 24);
  }
  return data;
}

// Each test gets fresh Documents, Desktop and work folders. The archive defaults to 模板.zip and the
// target to 项目, both in the work folder, which is why the work-folder trees below list exactly
// those names. The fixture never creates the target.
class UnzipTest : public ::testing::Test {
 protected:
  HostText WriteArchive(const Bytes& bytes, const HostText& name = "模板.zip") {
    const HostText path = work_.Join(name);
    WriteTestFile(path, bytes);
    return path;
  }
  // Returns UnzipTo's result. The tests expect 1 on success, 0 when the archive is refused or
  // damaged, and -1 for a missing archive or an empty argument.
  int Unzip(const Bytes& bytes) { return UnzipTo(*host_, WriteArchive(bytes), target_); }
  // Relative names under the target, with a trailing "/" for folders.
  std::set<Text> TargetTree() const { return TreeOf(FsPath(target_)); }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  const HostText target_ = work_.Join("项目");
};

const std::set<Text> kTemplateTree = testing::TemplateTree();

TEST_F(UnzipTest, DefaultTemplateGivesExactlyItsEighteenDirectories) {
  ASSERT_TRUE(host_->MakeDirectory(target_));
  const HostText archive = WriteArchive(Bytes(DefaultTemplateArchive), "文件夹模板.zip");
  // Succeeds with 1 even though the target already exists.
  EXPECT_EQ(UnzipTo(*host_, archive, target_), 1);
  EXPECT_EQ(TargetTree(), kTemplateTree);
}

TEST_F(UnzipTest, DefaultTemplateAgainSucceedsAndChangesNothing) {
  const HostText archive = WriteArchive(Bytes(DefaultTemplateArchive), "文件夹模板.zip");
  ASSERT_EQ(UnzipTo(*host_, archive, target_), 1);
  // Every directory as a host path, the target included.
  std::vector<HostText> directories = {target_};
  for (const Text& name : TargetTree()) {
    // Names from TargetTree end in "/". The last character is dropped and the separators are
    // turned into backslashes, so "a/b/" becomes the target plus \a\b.
    directories.push_back(target_ + "\\" + ReplaceAll(name.substr(0, name.size() - 1), "/", "\\"));
  }
  std::map<HostText, fs::file_time_type> before;
  for (const HostText& directory : directories) {
    before[directory] = fs::last_write_time(FsPath(directory));
  }

  // A second run over existing folders must give 1 and leave each folder's write time as it was.
  EXPECT_EQ(UnzipTo(*host_, archive, target_), 1);
  EXPECT_EQ(TargetTree(), kTemplateTree);
  for (const auto& [directory, time] : before) {
    EXPECT_EQ(fs::last_write_time(FsPath(directory)), time) << directory;
  }
}

TEST_F(UnzipTest, CreatesTheTargetAndEveryMissingParent) {
  const HostText deep = work_.Join("一\\二\\三");
  // None of the three nested folders exists beforehand.
  EXPECT_EQ(UnzipTo(*host_, WriteArchive(Bytes(DefaultTemplateArchive)), deep), 1);
  EXPECT_EQ(TreeOf(FsPath(deep)), kTemplateTree);
}

TEST_F(UnzipTest, TargetWithTrailingBackslash) {
  // The trailing separator is accepted, and the file lands directly in the target.
  EXPECT_EQ(UnzipTo(*host_, WriteArchive(ZipBuilder().File("a.txt", "x").Build()), target_ + "\\"),
            1);
  EXPECT_EQ(TargetTree(), (std::set<Text>{"a.txt"}));
}

TEST_F(UnzipTest, FileWithoutDirectoryEntriesGetsItsFolders) {
  EXPECT_EQ(Unzip(ZipBuilder().File("a/b/c.txt", "content").Build()), 1);
  EXPECT_EQ(TargetTree(), (std::set<Text>{"a/", "a/b/", "a/b/c.txt"}));
  EXPECT_EQ(ReadTestFile(target_ + "\\a\\b\\c.txt"), "content");
}

TEST_F(UnzipTest, ExistingReadOnlyFileIsReplacedAndMadeWritable) {
  ASSERT_TRUE(host_->MakeDirectory(target_));
  const HostText file = target_ + "\\报告.txt";
  WriteTestFile(file, "an older and longer content");
  // Removing owner write makes the existing file read-only before extraction replaces it.
  fs::permissions(FsPath(file), fs::perms::owner_write, fs::perm_options::remove);
  // Stored read-only (0x01) with the archive bit: the flag is not kept.
  EXPECT_EQ(Unzip(ZipBuilder().File("报告.txt", "new", 0x21).Build()), 1);
  EXPECT_EQ(ReadTestFile(file), "new");
  EXPECT_TRUE(IsWritable(FsPath(file)));
}

TEST_F(UnzipTest, DirectoriesByAttributeOrTrailingSlash) {
  // Three entries without data, each marked as a directory by a different sign. The unix entry has
  // neither a slash nor the DOS attribute, only its made-by and external attribute values.
  ZipBuilder zip;
  zip.Directory("dos");  // MS-DOS directory attribute, no slash
  ZipEntry unixDirectory;
  unixDirectory.name = "unix";
  unixDirectory.method = 0;
  unixDirectory.versionMadeBy = 0x0314;
  unixDirectory.externalAttributes = 0040755u << 16;
  zip.Add(unixDirectory);
  zip.File("slash/", "", 0);
  EXPECT_EQ(Unzip(zip.Build()), 1);
  EXPECT_EQ(TargetTree(), (std::set<Text>{"dos/", "unix/", "slash/"}));
}

TEST_F(UnzipTest, TextFileAsArchiveLeavesOnlyTheTarget) {
  // The text is at least 32 bytes, unlike the 4-byte case of the next test. The expected tree
  // shows that the target folder exists afterwards, empty.
  EXPECT_EQ(Unzip("This is a text file, long enough to read 32 bytes from.\r\n"), 0);
  EXPECT_EQ(TreeOf(work_.fsPath()), (std::set<Text>{"模板.zip", "项目/"}));
}

TEST_F(UnzipTest, ShortOrNoArchiveSignatureGivesZero) {
  EXPECT_EQ(Unzip("PK\x03\x04"), 0) << "shorter than 32 bytes";
  const Bytes emptyArchive = ZipBuilder().Build();
  // An archive of no entries followed by 32 zero bytes is long enough but does not open with a
  // local header.
  EXPECT_EQ(Unzip(emptyArchive + Bytes(32, '\0')), 0) << "no local header first";
  // A folder in the archive's place gives 0, not the -1 of a missing archive.
  EXPECT_EQ(UnzipTo(*host_, work_.path(), target_), 0) << "a folder is no archive";
  EXPECT_EQ(TargetTree(), std::set<Text>{});
}

TEST_F(UnzipTest, MissingArchiveOrEmptyArgumentCreatesNothing) {
  const HostText archive = WriteArchive(Bytes(DefaultTemplateArchive));
  EXPECT_EQ(UnzipTo(*host_, work_.Join("无此文件.zip"), target_), -1);
  EXPECT_EQ(UnzipTo(*host_, "", target_), -1);
  EXPECT_EQ(UnzipTo(*host_, archive, ""), -1);
  // Neither -1 case creates the target: the work folder still holds only the archive.
  EXPECT_EQ(TreeOf(work_.fsPath()), (std::set<Text>{"模板.zip"}));
}

TEST_F(UnzipTest, TargetThatIsAFileGivesZero) {
  WriteTestFile(target_, "in the way");
  EXPECT_EQ(Unzip(ZipBuilder().File("a.txt", "x").Build()), 0);
  EXPECT_EQ(ReadTestFile(target_), "in the way");
}

TEST_F(UnzipTest, FileInTheWayOfADirectoryGivesZero) {
  // The entry "a" is written as a file, so the folder "a" that the next entry needs cannot be
  // made, and the earlier file stays.
  EXPECT_EQ(Unzip(ZipBuilder().File("a", "file").File("a/b.txt", "x").Build()), 0);
  EXPECT_EQ(TargetTree(), (std::set<Text>{"a"}));
}

TEST_F(UnzipTest, NothingAfterAFailedWriteIsTouched) {
  // Files are written while later entries are read: the entries after the
  // failure, however many are read ahead, must leave no trace. The folder
  // "a" cannot be made where a file of that name is.
  ASSERT_TRUE(host_->MakeDirectory(target_));
  WriteTestFile(target_ + "\\a", "file");
  ZipBuilder zip;
  // 300000 bytes span many 16384-byte pieces, so the failure on "a/b.txt" comes while more data is
  // still being read. Each later number runs from "000" to "199".
  zip.File("first.txt", MixedContent(300000)).File("a/b.txt", "x");
  for (int i = 0; i < 200; ++i) {
    const std::string number = std::to_string(1000 + i).substr(1);
    zip.File("later" + number + "/" + number + ".txt", "late");
    zip.Directory("folder" + number + "/");
  }
  EXPECT_EQ(Unzip(zip.Build()), 0);
  // Only the first file and the blocking file remain: no later folder or file was created.
  EXPECT_EQ(TargetTree(), (std::set<Text>{"first.txt", "a"}));
  EXPECT_EQ(ReadTestFile(target_ + "\\first.txt"), MixedContent(300000));
}

TEST_F(UnzipTest, CentralDirectoryOrderNeedNotFollowTheData) {
  testing::ZipParts parts =
      ZipBuilder().File("1.txt", "one").File("2.txt", "two").File("3.txt", "three").Parts();
  // Swapping the first and third central records leaves the local data in their original order.
  std::swap(parts.centralHeaders[0], parts.centralHeaders[2]);
  EXPECT_EQ(Unzip(parts.Join()), 1);
  EXPECT_EQ(TargetTree(), (std::set<Text>{"1.txt", "2.txt", "3.txt"}));
  EXPECT_EQ(ReadTestFile(target_ + "\\3.txt"), "three");
}

TEST_F(UnzipTest, UsesTheExtendedTimestamp) {
  ZipEntry entry;
  entry.name = "timed.txt";
  entry.data = "t";
  // 2022-06-19 01:38:48 UTC and one day later.
  entry.localExtra = testing::ExtendedTimestampField(1655602728, 1655689128);
  entry.centralExtra = testing::ExtendedTimestampField(1655602728);
  ASSERT_EQ(Unzip(ZipBuilder().Add(entry).Build()), 1);
  // The expected time is the first value, the one carried in both the local and the central field.
  // The local field's second value, a day later, is not used for the write time.
  EXPECT_EQ(UnixSecondsOf(fs::last_write_time(FsPath(target_ + "\\timed.txt"))), 1655602728);
}

// label names the case, method is the ZIP compression method (0 stored, 8 deflated, as the labels
// show), and size is the content length.
struct ContentCase {
  const char* label;
  std::uint16_t method;
  std::size_t size;
};

class UnzipContentTest : public UnzipTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(UnzipContentTest, ContentArrivesWhole) {
  const ContentCase& c = GetParam();
  ZipEntry entry;
  // A name with a folder, so each content case also creates that folder.
  entry.name = "数据/内容.bin";
  entry.data = MixedContent(c.size);
  entry.method = c.method;
  ASSERT_EQ(Unzip(ZipBuilder().Add(entry).Build()), 1);
  EXPECT_EQ(ReadTestFile(target_ + "\\数据\\内容.bin"), entry.data);
}

// The sizes probe the 16384-byte pieces. 16384 is exactly one piece and 16385 is one piece and a
// byte. 50001 is three full pieces and 849 bytes, and 600001 is 36 pieces and 10177 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnzipContentTest,
    ::testing::Values(ContentCase{"StoredEmpty", 0, 0}, ContentCase{"StoredOnePiece", 0, 16384},
                      ContentCase{"StoredPieces", 0, 50001}, ContentCase{"StoredLarge", 0, 600001},
                      ContentCase{"DeflatedEmpty", 8, 0}, ContentCase{"DeflatedOneByte", 8, 1},
                      ContentCase{"DeflatedOnePieceAndOne", 8, 16385},
                      ContentCase{"DeflatedMixed", 8, 600001}),
    [](const auto& info) { return info.param.label; });

TEST_F(UnzipTest, Utf8FlaggedChineseNameIsConverted) {
  ZipEntry entry;
  const char8_t* name = u8"中文/说明.txt";
  entry.name = reinterpret_cast<const char*>(name);
  entry.data = "utf8";
  // Bit 11 of the general purpose flags marks the name as UTF-8, and the tree compares it in its
  // converted Text form.
  entry.flags = 1u << 11;
  EXPECT_EQ(Unzip(ZipBuilder().Add(entry).Build()), 1);
  EXPECT_EQ(TargetTree(), (std::set<Text>{"中文/", "中文/说明.txt"}));
}

// Hostile entries: each archive holds one, then a harmless file. The
// hostile entry is refused, the harmless one still extracted, the result is
// 0, and nothing appears anywhere in the work folder but the archive and
// the harmless file.
struct HostileCase {
  const char* label;
  // Builds the hostile entry; `work` is the work folder's host path.
  std::function<ZipEntry(const HostText& work)> entry;
};

// Every hostile entry holds the same content, so any file it manages to write outside the target
// shows up in the work-folder tree.
ZipEntry Named(std::string name) {
  ZipEntry entry;
  entry.name = std::move(name);
  entry.data = "escaped";
  return entry;
}

// The work folder's path with "/" separators, as an archive would hold it.
std::string Slashed(const HostText& path) {
  // Only backslashes change; a drive colon stays.
  std::string result = path;
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

class UnzipHostileTest : public UnzipTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(UnzipHostileTest, RefusedAndNothingWrittenOutsideTheTarget) {
  ZipBuilder zip;
  zip.Add(GetParam().entry(work_.path()));
  zip.File("safe.txt", "safe");
  EXPECT_EQ(Unzip(zip.Build()), 0);
  EXPECT_EQ(TreeOf(work_.fsPath()), (std::set<Text>{"模板.zip", "项目/", "项目/safe.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnzipHostileTest,
    ::testing::Values(
        HostileCase{"ParentWithSlashes", [](const HostText&) { return Named("../escape.txt"); }},
        HostileCase{"ParentWithBackslashes",
                    [](const HostText&) { return Named("a\\..\\..\\escape.txt"); }},
        HostileCase{"ParentAfterFolder",
                    [](const HostText&) { return Named("a/../../escape.txt"); }},
        // On Linux the work folder's own path; on Windows it starts with a
        // drive, and without the drive it is absolute on the current drive.
        HostileCase{"AbsoluteIntoWork",
                    [](const HostText& work) { return Named(Slashed(work) + "/escape.txt"); }},
        HostileCase{"RootedWithoutDrive",
                    [](const HostText& work) {
                      // Drops everything up to and including the first colon, so a drive-prefixed
                      // path becomes rooted on the current drive. Without a colon the whole path
                      // is kept.
                      const std::size_t colon = work.find(':');
                      return Named(work.substr(colon == Text::npos ? 0 : colon + 1) +
                                   "\\escape.txt");
                    }},
        HostileCase{"DriveLetter", [](const HostText&) { return Named("C:escape.txt"); }},
        HostileCase{"UncPath",
                    [](const HostText&) { return Named("\\\\localhost\\share\\escape.txt"); }},
        HostileCase{"UncWithSlashes",
                    [](const HostText&) { return Named("//localhost/share/escape.txt"); }},
        HostileCase{"AlternateDataStream",
                    [](const HostText&) { return Named("safe.txt:escape"); }},
        HostileCase{"SymbolicLink",
                    [](const HostText& work) {
                      ZipEntry link = Named("link");
                      // The made-by and external attribute values below mark the entry as a link,
                      // and method 0 keeps its content, the target path, as it is.
                      link.data = Slashed(work);  // a link's content is its target
                      link.method = 0;
                      link.versionMadeBy = 0x0314;
                      link.externalAttributes = 0120777u << 16;
                      return link;
                    }},
        HostileCase{"Encrypted",
                    [](const HostText&) {
                      ZipEntry entry = Named("secret.txt");
                      // Sets only bit 0 of the general purpose flags.
                      entry.flags = 1;
                      return entry;
                    }},
        HostileCase{"UnsupportedMethod",
                    [](const HostText&) {
                      ZipEntry entry = Named("bzip2.txt");
                      entry.method = 12;
                      return entry;
                    }},
        HostileCase{"Utf8WithoutCodePage936Form",
                    [](const HostText&) {
                      // Per the case's label, this name has no code page 936 form to convert to.
                      ZipEntry entry = Named(reinterpret_cast<const char*>(u8"表情😀.txt"));
                      entry.flags = 1u << 11;
                      return entry;
                    }}),
    [](const auto& info) { return info.param.label; });

// Damaged archives: a good entry, then a damaged one. Extraction stops at
// the damaged one with 0; the good file stays, and no part of the damaged
// file is left behind.
struct DamagedCase {
  const char* label;
  std::function<Bytes()> archive;
};

// 100000 bytes of mixed content, enough to span several pieces, so a partial file would be
// visible.
ZipEntry Payload() {
  ZipEntry entry;
  entry.name = "damaged.bin";
  entry.data = MixedContent(100000);
  return entry;
}

class UnzipDamagedTest : public UnzipTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(UnzipDamagedTest, StopsAndLeavesNoPartialFile) {
  EXPECT_EQ(Unzip(GetParam().archive()), 0);
  // Some damage is found when the archive is opened, before any entry.
  for (const Text& name : TargetTree()) EXPECT_EQ(name, "good.txt");
  if (host_->FileExists(target_ + "\\good.txt")) {
    EXPECT_EQ(ReadTestFile(target_ + "\\good.txt"), "good");
  }
}

Bytes WithGoodEntryAround(const ZipEntry& damaged) {
  // The damaged entry sits between a good entry and a later one, so each case shows both that
  // earlier output stays and that later entries are not reached.
  return ZipBuilder().File("good.txt", "good").Add(damaged).File("late.txt", "late").Build();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnzipDamagedTest,
    ::testing::Values(
        DamagedCase{"InflatesBeyondDeclaredSize",
                    [] {
                      ZipEntry bomb = Payload();
                      bomb.data = std::string(50u << 20, '\0');  // 50 MB of zeros
                      bomb.uncompressedSize = 20000;
                      bomb.crc = testing::Crc32Of(bomb.data.substr(0, 20000));
                      return WithGoodEntryAround(bomb);
                    }},
        DamagedCase{"EndsBeforeDeclaredSize",
                    [] {
                      ZipEntry entry = Payload();
                      // Declares 200000 bytes while the data are 100000.
                      entry.uncompressedSize = 200000;
                      return WithGoodEntryAround(entry);
                    }},
        DamagedCase{"WrongCrc",
                    [] {
                      ZipEntry entry = Payload();
                      // Flipping the lowest bit makes the CRC wrong by one bit.
                      entry.crc = testing::Crc32Of(entry.data) ^ 1;
                      return WithGoodEntryAround(entry);
                    }},
        DamagedCase{"LocalHeaderDisagreesAboutSize",
                    [] {
                      ZipEntry entry = Payload();
                      // The local header declares one byte fewer than the central record's 100000.
                      entry.localUncompressedSize = 99999;
                      return WithGoodEntryAround(entry);
                    }},
        DamagedCase{"StoredSizesDisagree",
                    [] {
                      ZipEntry entry = Payload();
                      entry.method = 0;
                      // The stored data are 100000 bytes, but the declared size is 50000.
                      entry.uncompressedSize = 50000;
                      return WithGoodEntryAround(entry);
                    }},
        DamagedCase{"CorruptDeflateData",
                    [] {
                      ZipEntry entry = Payload();
                      // Replaces the compressed bytes with 5000 bytes that do not form the entry's
                      // deflate stream.
                      entry.storedBytes = std::string(5000, '\xFF');
                      return WithGoodEntryAround(entry);
                    }},
        // The rest of the stream follows in the file, but the inflater is
        // given no byte past the declared compressed size.
        DamagedCase{"CompressedSizeEndsInsideTheStream",
                    [] {
                      ZipEntry entry = Payload();
                      // Three bytes short of the real deflated length.
                      entry.compressedSize =
                          static_cast<std::uint32_t>(testing::Deflate(entry.data).size() - 3);
                      return WithGoodEntryAround(entry);
                    }},
        DamagedCase{"CompressedSizeBeyondTheFile",
                    [] {
                      ZipEntry entry = Payload();
                      // Larger than the whole archive.
                      entry.compressedSize = 0x7FFFFFFF;
                      return WithGoodEntryAround(entry);
                    }},
        DamagedCase{"EntriesShareTheirData",
                    [] {
                      ZipEntry first;
                      first.name = "good.txt";
                      first.data = "good";
                      ZipEntry second = first;
                      // A name of the same length, as the local header is checked against it.
                      second.name = "evil.txt";
                      // The second central record points at the first entry's local header and
                      // data.
                      second.sharesLocalHeaderOf = 0;
                      return ZipBuilder().Add(first).Add(second).File("late.txt", "late").Build();
                    }},
        DamagedCase{"TruncatedCentralDirectory",
                    [] {
                      testing::ZipParts parts = ZipBuilder()
                                                    .File("good.txt", "good")
                                                    .Add(Payload())
                                                    .File("late.txt", "late")
                                                    .Parts();
                      // The end record still counts three entries and their size.
                      std::uint32_t size = 0;
                      for (const Bytes& header : parts.centralHeaders) {
                        size += static_cast<std::uint32_t>(header.size());
                      }
                      const Bytes first = parts.centralHeaders[0];
                      // Only the first 20 bytes of the second central record remain, while the end
                      // record still claims the full directory, so that directory reaches past
                      // what is there.
                      const Bytes cut = parts.centralHeaders[1].substr(0, 20);
                      const Bytes end = parts.EndRecord(3, size);
                      return parts.localPart + first + cut + end;
                    }}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tarnwick
