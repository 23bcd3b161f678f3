// Entry names from any system: how the encoding of a name is decided, and
// archives made by real archivers extracted with every name right.
#include <gtest/gtest.h>

#include <string>

#include "core/templates/template_fill.h"
#include "core/zip/zip_entry_name.h"
#include "resources/default_template.h"
#include "tests/support/folder_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/zip_builder.h"
#include "tests/support/zip_name_fixtures.h"

namespace tarnwick {
namespace {

using testing::FsPath;
using testing::ReadTestFile;
using testing::TempDir;
using testing::TreeOf;
using testing::WriteTestFile;
using testing::ZipBuilder;
using testing::ZipEntry;

// A char8_t literal is stored as UTF-8, so reinterpreting its bytes yields a UTF-8 std::string,
// whereas the plain literals of this program come out as code page 936.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// In the ZIP version-made-by field the high byte names the host system; these four let a case pose
// as an archive written on each system.
constexpr std::uint16_t kMsDos = 0x0014;
constexpr std::uint16_t kNtfs = 0x0A14;
constexpr std::uint16_t kUnix = 0x031E;
constexpr std::uint16_t kMacOs = 0x1314;

// An Info-ZIP Unicode Path field for `headerName`, holding `utf8`; `crc`
// replaces the header name's CRC when given.
std::string UnicodePathField(const std::string& headerName, const std::string& utf8,
                             std::optional<std::uint32_t> crc = std::nullopt) {
  // With no crc given, the field's CRC matches the header name, so the reader should accept it; a
  // wrong value or another name's CRC lets a case check that the field is ignored.
  const std::uint32_t value = crc.value_or(testing::Crc32Of(headerName));
  std::string field = "\x75\x70";
  // The data size counts the version byte, the four CRC bytes and the name, and is written
  // little-endian as the ZIP format requires.
  const std::size_t size = 5 + utf8.size();
  field += static_cast<char>(size & 0xFF);
  field += static_cast<char>(size >> 8);
  field += '\x01';
  // The CRC goes out low byte first, one byte per pass over shifts 0, 8, 16 and 24.
  for (int shift = 0; shift < 32; shift += 8) field += static_cast<char>((value >> shift) & 0xFF);
  return field + utf8;
}

struct EncodingCase {
  const char* label;
  std::string headerName;
  std::string centralExtra;
  // General-purpose flags of the entry; bit 11 is the ZIP flag that marks the name as UTF-8.
  std::uint16_t flags;
  std::uint16_t versionMadeBy;
  // The name bytes EntryNameOf should return and whether it should report them as UTF-8.
  std::string expectedBytes;
  bool expectedUtf8;
};

class EntryNameOfTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EntryNameOfTest, DecidesTheEncoding) {
  const EncodingCase& c = GetParam();
  const EntryName name = EntryNameOf(c.headerName, c.centralExtra, c.flags, c.versionMadeBy);
  EXPECT_EQ(name.bytes, c.expectedBytes);
  EXPECT_EQ(name.utf8, c.expectedUtf8);
}

const std::string kUtf8Name = Utf8(u8"项目资料/说明.txt");
const std::string kCp936Name = "项目资料/说明.txt";  // the program's own literals are code page 936

// The cases set an order: bit 11 wins over any field and any host. Next comes a Unicode Path field
// whose CRC matches the header name. After that, valid UTF-8 from Unix or macOS counts as UTF-8.
// ASCII-only names are reported as not UTF-8, and MS-DOS or NTFS names stay code page 936 even
// when their bytes are valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryNameOfTest,
    ::testing::Values(
        EncodingCase{"FlagSaysUtf8", kUtf8Name, "", 1u << 11, kMsDos, kUtf8Name, true},
        EncodingCase{"FlagWinsOverEverything", kUtf8Name, UnicodePathField(kUtf8Name, "other"),
                     1u << 11, kUnix, kUtf8Name, true},
        EncodingCase{"UnicodePathWithMatchingCrc", kCp936Name,
                     UnicodePathField(kCp936Name, kUtf8Name), 0, kMsDos, kUtf8Name, true},
        EncodingCase{
            "UnicodePathAfterAnotherField", kCp936Name,
            testing::ExtendedTimestampField(1655602728) + UnicodePathField(kCp936Name, kUtf8Name),
            0, kNtfs, kUtf8Name, true},
        EncodingCase{"UnicodePathForAnotherNameIsIgnored", kCp936Name,
                     UnicodePathField("renamed.txt", Utf8(u8"别的.txt")), 0, kMsDos, kCp936Name,
                     false},
        EncodingCase{"UnicodePathWithBadCrcIsIgnored", kCp936Name,
                     UnicodePathField(kCp936Name, Utf8(u8"别的.txt"), 12345), 0, kMsDos, kCp936Name,
                     false},
        EncodingCase{"CutUnicodePathIsIgnored", kCp936Name,
                     UnicodePathField(kCp936Name, kUtf8Name).substr(0, 6), 0, kMsDos, kCp936Name,
                     false},
        EncodingCase{"UnixWithUtf8", kUtf8Name, "", 0, kUnix, kUtf8Name, true},
        EncodingCase{"MacOsWithUtf8", kUtf8Name, "", 0, kMacOs, kUtf8Name, true},
        EncodingCase{"UnixWithCodePage936", kCp936Name, "", 0, kUnix, kCp936Name, false},
        EncodingCase{"UnixWithAsciiOnly", "plan/a.txt", "", 0, kUnix, "plan/a.txt", false},
        EncodingCase{"MsDosWithUtf8BytesStaysCodePage936", kUtf8Name, "", 0, kMsDos, kUtf8Name,
                     false},
        EncodingCase{"NtfsWithCodePage936", kCp936Name, "", 0, kNtfs, kCp936Name, false}),
    [](const auto& info) { return info.param.label; });

struct Utf8Case {
  const char* label;
  std::string bytes;
  bool valid;
};

class IsValidUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(IsValidUtf8Test, Checks) { EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid); }

// The invalid cases cover overlong forms, surrogates, code points beyond U+10FFFF, a sequence cut
// short, a lone continuation byte and code page 936 text.
INSTANTIATE_TEST_SUITE_P(Cases, IsValidUtf8Test,
                         ::testing::Values(Utf8Case{"Chinese", Utf8(u8"项目"), true},
                                           Utf8Case{"FourBytes", Utf8(u8"😀"), true},
                                           Utf8Case{"Overlong", "\xC0\xAF", false},
                                           Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", false},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", false},
                                           Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", false},
                                           Utf8Case{"Cut", "\xE9\xA1", false},
                                           Utf8Case{"LoneContinuation", "\xA1", false},
                                           Utf8Case{"CodePage936", "项目", false}),
                         [](const auto& info) { return info.param.label; });

// Whole archives, extracted on the real host.
struct ArchiveCase {
  const char* label;
  // A function, so each case builds its archive bytes only when its test runs.
  Bytes (*archive)();
  // Expected relative paths under the target as TreeOf gives them, with folders ending in a slash.
  std::set<Text> tree;
  // Relative path with backslashes, since the test joins it to the target host path with a
  // backslash.
  const char* file;  // a file of the tree and its content
  const char* content;
};

class EntryEncodingArchiveTest : public ::testing::TestWithParam<ArchiveCase> {
 protected:
  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  // Initialised from documents_ and desktop_, which are declared before it and so already exist
  // when this runs.
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), desktop_.path());
};

TEST_P(EntryEncodingArchiveTest, EveryNameRight) {
  // The archive's own file name and the target folder are Chinese too, so host paths outside the
  // archive are exercised as well.
  const HostText archive = work_.Join("模板.zip");
  WriteTestFile(archive, GetParam().archive());
  const HostText target = work_.Join("项目");
  const TemplateFillResult result = FillFromTemplate(*host_, archive, target, {});
  // On failure, the message shows the first name that was refused.
  EXPECT_EQ(result.status, TemplateFillStatus::Complete) << result.firstRefused;
  EXPECT_EQ(TreeOf(FsPath(target)), GetParam().tree);
  EXPECT_EQ(ReadTestFile(target + "\\" + GetParam().file), GetParam().content);
}

const std::set<Text> kFixtureTree = {"项目资料/", "项目资料/图纸/", "项目资料/说明.txt"};

// Whatever the header name holds, the extracted tree must follow the field, so a result of
// xm/sm.txt would show the field was ignored.
Bytes WithUnicodePath() {
  // The header name is what an archiver made of the name for systems
  // without Chinese; the field holds the real one.
  ZipEntry entry;
  entry.name = "xm/sm.txt";
  entry.data = "unicode path";
  entry.centralExtra = UnicodePathField(entry.name, Utf8(u8"项目/说明.txt"));
  // The same field goes into the local header as well as the central one, so both copies agree.
  entry.localExtra = entry.centralExtra;
  return ZipBuilder().Add(entry).Build();
}

Bytes MadeOnUnixWithoutFlag() {
  ZipEntry entry;
  entry.name = Utf8(u8"项目/说明.txt");
  entry.data = "unix";
  entry.versionMadeBy = kUnix;
  // Unix mode 0100644, a regular file readable by all, kept in the high 16 bits of the external
  // attributes.
  entry.externalAttributes = 0100644u << 16;
  return ZipBuilder().Add(entry).Build();
}

Bytes MadeOnWindows() {
  // Plain literals, so these names are code page 936 bytes.
  return ZipBuilder().Directory("项目/").File("项目/说明.txt", "windows").Build();
}

// The first three archives are fixtures from real archivers. All six must extract to the same
// Chinese names, however each one stored its names.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryEncodingArchiveTest,
    ::testing::Values(
        ArchiveCase{"InfoZipInAUtf8Locale", [] { return Bytes(testing::kInfoZipUtf8Archive); },
                    kFixtureTree, "项目资料\\说明.txt", "info-zip\n"},
        ArchiveCase{"PythonWithTheFlag", [] { return Bytes(testing::kPythonFlaggedArchive); },
                    kFixtureTree, "项目资料\\说明.txt", "python\n"},
        ArchiveCase{"PythonWithoutTheFlag", [] { return Bytes(testing::kPythonUnflaggedArchive); },
                    kFixtureTree, "项目资料\\说明.txt", "python\n"},
        ArchiveCase{"UnicodePathField",
                    WithUnicodePath,
                    {"项目/", "项目/说明.txt"},
                    "项目\\说明.txt",
                    "unicode path"},
        ArchiveCase{"MadeOnUnixWithoutFlag",
                    MadeOnUnixWithoutFlag,
                    {"项目/", "项目/说明.txt"},
                    "项目\\说明.txt",
                    "unix"},
        ArchiveCase{"CodePage936AsWindowsWrites",
                    MadeOnWindows,
                    {"项目/", "项目/说明.txt"},
                    "项目\\说明.txt",
                    "windows"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tarnwick
