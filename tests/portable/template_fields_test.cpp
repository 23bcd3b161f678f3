// Fields in entry names: substitution, the checks of the resulting names,
// and templates filled and listed with them.
#include "core/fields/template_fields.h"

#include <gtest/gtest.h>

#include "core/templates/template_fill.h"
#include "tests/support/field_values.h"
#include "tests/support/folder_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

using testing::FsPath;
using testing::ReadTestFile;
using testing::TempDir;
using testing::TreeOf;
using testing::WriteTestFile;
using testing::ZipBuilder;
using testing::ZipEntry;

// The EveryField case below spells these values out in field order; {项目名称} gives 某项目, {城市首字母}
// gives BJ, and {自定字符} is empty.
TemplateFieldValues ExampleValues() { return testing::ExampleFieldValues(); }

struct SubstitutionCase {
  const char* label;
  Text name;
  Text expected;
};

class SubstituteFieldsTest : public ::testing::TestWithParam<SubstitutionCase> {};

TEST_P(SubstituteFieldsTest, ReplacesKnownFields) {
  EXPECT_EQ(SubstituteFields(GetParam().name, ExampleValues()), GetParam().expected);
}

// Only a known name between one pair of braces is replaced. Unknown and unclosed fields stay as
// written, the outer pair of doubled braces stays, and a field whose value is empty leaves
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubstituteFieldsTest,
    ::testing::Values(
        SubstitutionCase{"NoField", "进度表.xlsx", "进度表.xlsx"},
        SubstitutionCase{
            "EveryField",
            "{创建日期}{项目城市}{城市首字母}{甲方名称}{专业名称}{项目名称}{文件夹名称}{项目编号}",
            "2304北京BJ甲方建筑某项目2304BJ北京某项目2023-008"},
        SubstitutionCase{"InAName", "{项目名称}-进度表.xlsx", "某项目-进度表.xlsx"},
        SubstitutionCase{"SameFieldTwice", "{城市首字母}_{城市首字母}", "BJ_BJ"},
        SubstitutionCase{"EmptyValueLeavesNothing", "a{自定字符}b", "ab"},
        SubstitutionCase{"UnknownFieldStays", "{未知}-{项目名称}", "{未知}-某项目"},
        SubstitutionCase{"UnclosedStays", "{项目名称", "{项目名称"},
        SubstitutionCase{"NestedBraces", "{{项目名称}}", "{某项目}"},
        // 0x81 0x7B is one character whose second byte is "{".
        SubstitutionCase{"TrailByteBraceIsNoField", "\x81{项目名称}", "\x81{项目名称}"}),
    [](const auto& info) { return info.param.label; });

// Substitution is one pass over the name: the value put in for {项目名称} is itself a field name but
// stays as text.
TEST(SubstituteFieldsTest, AValueIsNotSearchedAgain) {
  TemplateFieldValues values;
  values.projectName = "{甲方名称}";
  values.clientName = "甲方";
  EXPECT_EQ(SubstituteFields("{项目名称}", values), "{甲方名称}");
}

// The extra check given to ApplyFields: it refuses the single component 坏 with a message and
// passes every other by returning empty text.
Text RefusesBad(TextView name) { return name == "坏" ? Text("不行") : Text(); }

struct ApplyCase {
  const char* label;
  Text relative;
  Text projectName;
  Text expectedRelative;
  bool problem;
  bool causedByField;
};

class ApplyFieldsTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyFieldsTest, ChecksEveryComponent) {
  TemplateFieldValues values = ExampleValues();
  values.projectName = GetParam().projectName;
  // The values go in by pointer; the result holds the substituted path, the problem text (empty
  // when there is none) and whether a substituted value caused the problem.
  const FieldedPath path = ApplyFields(GetParam().relative, &values, RefusesBad);
  EXPECT_EQ(path.relative, GetParam().expectedRelative);
  EXPECT_EQ(!path.problem.empty(), GetParam().problem) << path.problem;
  EXPECT_EQ(path.causedByField, GetParam().causedByField);
}

// Each backslash-separated component is checked after substitution, and the substituted path is
// returned even when it fails. A slash, a backslash in a value, an empty component, .., a trailing
// dot, the device name CON, a colon and the given check each give a problem. causedByField is
// false only when the failing text was in the literal name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyFieldsTest,
    ::testing::Values(
        ApplyCase{"Fine", "{项目名称}\\{项目名称}.txt", "某项目", "某项目\\某项目.txt", false,
                  false},
        ApplyCase{"SlashInValue", "{项目名称}.txt", "住宅/办公", "住宅/办公.txt", true, true},
        ApplyCase{"BackslashInValue", "资料\\{项目名称}", "a\\..", "资料\\a\\..", true, true},
        ApplyCase{"EmptyComponent", "{项目名称}\\a.txt", "", "\\a.txt", true, true},
        ApplyCase{"DotDot", "{项目名称}", "..", "..", true, true},
        ApplyCase{"TrailingDot", "{项目名称}", "某项目.", "某项目.", true, true},
        ApplyCase{"DeviceName", "{项目名称}.txt", "CON", "CON.txt", true, true},
        ApplyCase{"Colon", "{项目名称}", "a:b", "a:b", true, true},
        ApplyCase{"TheCheckGiven", "{项目名称}", "坏", "坏", true, true},
        ApplyCase{"TheCheckWithoutField", "坏\\a", "某项目", "坏\\a", true, false}),
    [](const auto& info) { return info.param.label; });

class TemplateWithFieldsTest : public ::testing::Test {
 protected:
  // Every call writes to the same 模板.zip in the work folder.
  HostText WriteArchive(const Bytes& bytes) {
    const HostText path = work_.Join("模板.zip");
    WriteTestFile(path, bytes);
    return path;
  }
  TemplateFillOptions Options(Text projectName) {
    TemplateFillOptions options;
    TemplateFieldValues values = ExampleValues();
    values.projectName = std::move(projectName);
    options.fields = values;
    return options;
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  const HostText target_ = work_.Join("项目");
  // {未知} is no known field and {自定字符} is empty, so the third file becomes {未知}/说明.txt, in a folder
  // that has no archive entry of its own.
  const Bytes archive_ = ZipBuilder()
                             .Directory("{城市首字母}-资料/")
                             .File("{城市首字母}-资料/{项目名称}-进度表.xlsx", "progress")
                             .File("{未知}/{自定字符}说明.txt", "readme")
                             .Build();
};

TEST_F(TemplateWithFieldsTest, NamesInTheCreatedTree) {
  const TemplateFillResult result =
      FillFromTemplate(*host_, WriteArchive(archive_), target_, Options("某项目"));
  EXPECT_EQ(result.status, TemplateFillStatus::Complete);
  // TreeOf lists paths with slashes and marks folders with a trailing slash; the {未知} folder is
  // made for the file inside it.
  EXPECT_EQ(TreeOf(FsPath(target_)), (std::set<Text>{"BJ-资料/", "BJ-资料/某项目-进度表.xlsx",
                                                     "{未知}/", "{未知}/说明.txt"}));
  EXPECT_EQ(ReadTestFile(target_ + "\\BJ-资料\\某项目-进度表.xlsx"), "progress");
}

TEST_F(TemplateWithFieldsTest, WithoutFieldValuesNamesStayAsStored) {
  // Default options carry no field values, so names keep their braces.
  EXPECT_EQ(FillFromTemplate(*host_, WriteArchive(archive_), target_, {}).status,
            TemplateFillStatus::Complete);
  EXPECT_TRUE(host_->FileExists(target_ + "\\{城市首字母}-资料\\{项目名称}-进度表.xlsx"));
}

TEST_F(TemplateWithFieldsTest, ListingShowsTheNamesAndWritesNothing) {
  const HostText archive = WriteArchive(archive_);
  const std::set<Text> before = TreeOf(work_.fsPath());
  const TemplateListing listing = ListTemplate(*host_, archive, Options("某项目"));
  EXPECT_EQ(TreeOf(work_.fsPath()), before);
  ASSERT_EQ(listing.status, TemplateFillStatus::Complete);
  // Three entries, one per archive entry; the {未知} folder, having no entry of its own, is not
  // listed, and paths use backslashes.
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_EQ(listing.entries[0].path, "BJ-资料");
  EXPECT_TRUE(listing.entries[0].isFolder);
  EXPECT_EQ(listing.entries[1].path, "BJ-资料\\某项目-进度表.xlsx");
  EXPECT_FALSE(listing.entries[1].isFolder);
  EXPECT_EQ(listing.entries[2].path, "{未知}\\说明.txt");
  for (const TemplateListEntry& entry : listing.entries) EXPECT_EQ(entry.problem, "");
  // Counted in UTF-16 units: BJ-资料 is 5, the backslash 1 and 某项目-进度表.xlsx 12, which makes 18.
  EXPECT_EQ(listing.longestPathUnits, 18u) << "BJ-资料\\某项目-进度表.xlsx";
}

// A field that makes an illegal name: the listing tells before anything is
// written; the fill itself refuses the entry.
TEST_F(TemplateWithFieldsTest, FieldThatMakesAnIllegalName) {
  const HostText archive = WriteArchive(archive_);
  // The slash from the project name makes the second entry's name illegal; the listing reports it
  // and creates no target folder.
  const TemplateListing listing = ListTemplate(*host_, archive, Options("住宅/办公"));
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_TRUE(listing.entries[1].causedByField);
  EXPECT_NE(listing.entries[1].problem, "");
  EXPECT_FALSE(host_->FileExists(target_));

  const TemplateFillResult result =
      FillFromTemplate(*host_, archive, target_, Options("住宅/办公"));
  // Only that entry is refused; the folder and the other file are written, so the fill is only
  // partly done.
  EXPECT_EQ(result.status, TemplateFillStatus::PartlyFilled);
  EXPECT_EQ(result.refused, 1);
  EXPECT_EQ(TreeOf(FsPath(target_)), (std::set<Text>{"BJ-资料/", "{未知}/", "{未知}/说明.txt"}));
}

// Names that a field makes equal: the first keeps the name, in a listing
// without a target as in the fill. An entry left out for what it is (here
// encrypted) takes no name from the ones after it.
TEST_F(TemplateWithFieldsTest, NamesMadeEqualByAFieldKeepTheFirst) {
  ZipEntry encrypted;
  encrypted.name = "某项目.txt";
  encrypted.data = "secret";
  // Bit 0 of the ZIP general-purpose flags marks an entry as encrypted.
  encrypted.flags = 1u << 0;
  const HostText archive = WriteArchive(ZipBuilder()
                                            .Add(encrypted)
                                            .File("{项目名称}.txt", "first")
                                            .File("某项目.txt", "second")
                                            .Build());
  const TemplateListing listing = ListTemplate(*host_, archive, Options("某项目"));
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_NE(listing.entries[0].problem, "");
  EXPECT_EQ(listing.entries[1].problem, "");
  // The encrypted entry is refused for what it is and claims no name, so 某项目.txt goes to the field
  // entry, and the literal entry after it is the duplicate.
  EXPECT_EQ(listing.entries[2].problem, kNameTakenProblem);

  const TemplateFillResult result = FillFromTemplate(*host_, archive, target_, Options("某项目"));
  EXPECT_EQ(result.status, TemplateFillStatus::PartlyFilled);
  // Two entries are refused, the encrypted one and the duplicate, and the file holds the first
  // entry's content.
  EXPECT_EQ(result.refused, 2);
  EXPECT_EQ(ReadTestFile(target_ + "\\某项目.txt"), "first");
}

TEST_F(TemplateWithFieldsTest, ListingOfWhatCannotBeRead) {
  EXPECT_EQ(ListTemplate(*host_, work_.Join("缺.zip"), {}).status,
            TemplateFillStatus::TemplateMissing);
  // A readable file that is not a ZIP gives NotAnArchive and no entries, whereas a missing path
  // gives TemplateMissing.
  WriteTestFile(work_.Join("文本.txt"), "This is a text file, long enough to read 32 bytes from.");
  const TemplateListing listing = ListTemplate(*host_, work_.Join("文本.txt"), {});
  EXPECT_EQ(listing.status, TemplateFillStatus::NotAnArchive);
  EXPECT_TRUE(listing.entries.empty());
}

TEST_F(TemplateWithFieldsTest, ListingNamesRefusedEntries) {
  // An entry that climbs out with .. is listed with backslashes and a problem of its own, not one
  // caused by a field.
  const TemplateListing listing = ListTemplate(
      *host_, WriteArchive(ZipBuilder().File("../逃.txt", "x").File("好.txt", "y").Build()), {});
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(listing.entries[0].path, "..\\逃.txt");
  EXPECT_NE(listing.entries[0].problem, "");
  EXPECT_FALSE(listing.entries[0].causedByField);
  EXPECT_EQ(listing.entries[1].problem, "");
  // Only 好.txt counts, at 5 units; the refused ..\逃.txt would have made it 8.
  EXPECT_EQ(listing.longestPathUnits, 5u);
}

}  // namespace
}  // namespace tarnwick
