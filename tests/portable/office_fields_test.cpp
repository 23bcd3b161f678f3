// Fields inside office documents made by real writers: where they are
// found, what the filled package holds, and what is left as it was.
#include "core/fields/office_fields.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <map>
#include <pugixml.hpp>
#include <vector>

#include "core/fields/file_fields.h"
#include "core/zip/memory_file.h"
#include "core/zip/zip_host_io.h"
#include "host/code_page.h"
#include "tests/support/field_values.h"
#include "tests/support/office_fixtures.h"
#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

using testing::kExcelFixture;
using testing::kWordFixture;
using testing::ZipBuilder;

// With a client name that XML must escape.
TemplateFieldValues ExampleValues() {
  TemplateFieldValues values = testing::ExampleFieldValues();
  // The <, & and > must come out as &lt;, &amp; and &gt; in the XML, as the Word test checks.
  values.clientName = "甲方<A&B>";
  return values;
}

// The package's parts in their order, with their contents.
std::vector<std::pair<std::string, std::string>> PartsOf(std::string_view package) {
  // Reads the zip from memory through MemoryFile and the minizip file functions ZipHostStream
  // provides, walking entries in archive order; an archive that cannot be opened gives an empty
  // list.
  std::vector<std::pair<std::string, std::string>> parts;
  MemoryFile file(package);
  ZipHostStream stream(file);
  unzFile archive = unzOpen2_64("", stream.FileFunctions());
  if (!archive) return parts;
  for (int status = unzGoToFirstFile(archive); status == UNZ_OK;
       status = unzGoToNextFile(archive)) {
    char name[512];
    unz_file_info64 info;
    unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    // Each part is read whole into a string sized from its header's uncompressed size; a short
    // read fails the test and names the part.
    std::string content(info.uncompressed_size, '\0');
    unzOpenCurrentFile(archive);
    const int got =
        unzReadCurrentFile(archive, content.data(), static_cast<unsigned>(content.size()));
    EXPECT_EQ(got, static_cast<int>(content.size())) << name;
    // Closing after a whole read lets minizip compare the CRC-32, so a part whose bytes disagree
    // with its header fails here.
    EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK) << name;
    parts.emplace_back(name, std::move(content));
  }
  unzClose(archive);
  return parts;
}

// Gives the first part with this name, or an empty string when there is none, so a missing part
// and an empty part look alike.
std::string PartOf(std::string_view package, std::string_view name) {
  for (auto& [partName, content] : PartsOf(package)) {
    if (partName == name) return content;
  }
  return {};
}

// Every part but the named ones is the same as in the original, and the
// parts are in the same order.
void ExpectOtherPartsUnchanged(std::string_view original, std::string_view filled,
                               const std::vector<std::string>& changed) {
  // Parts are compared pairwise by position, so a renamed, added, dropped or reordered part fails
  // as well.
  const auto before = PartsOf(original);
  const auto after = PartsOf(filled);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(before[i].first, after[i].first);
    const bool expectChanged =
        std::find(changed.begin(), changed.end(), before[i].first) != changed.end();
    // Listed parts must differ and all others must match byte for byte, so a part that should have
    // changed but did not also fails.
    EXPECT_EQ(before[i].second != after[i].second, expectChanged) << before[i].first;
  }
}

// Test literals are code page 936 and the XML parts are UTF-8, so expected texts go through this
// before comparing.
std::string U8(TextView cp936) { return Utf8FromCp936(cp936); }

// The texts of the text elements (local name `text`) of each paragraph
// (local name `paragraph`), for the paragraphs whose text holds `probe`.
std::vector<std::vector<std::string>> RunsOf(const std::string& xml, const char* paragraph,
                                             const char* probe) {
  pugi::xml_document document;
  // parse_ws_pcdata keeps text nodes made only of whitespace, so a run holding just a space is
  // still seen.
  EXPECT_TRUE(document.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
  std::vector<std::vector<std::string>> found;
  // Matching on local-name() ignores prefixes, so the same query finds w:p in Word and a:p in
  // DrawingML.
  const std::string query = std::string("//*[local-name()='") + paragraph + "']";
  for (const pugi::xpath_node& p : document.select_nodes(query.c_str())) {
    std::vector<std::string> runs;
    std::string whole;
    // The runs are kept apart, in document order, while the probe is matched on their joined text,
    // so a probe split across runs still finds its paragraph.
    for (const pugi::xpath_node& t : p.node().select_nodes(".//*[local-name()='t']")) {
      runs.emplace_back(t.node().text().get());
      whole += runs.back();
    }
    if (whole.find(U8(probe)) != std::string::npos) found.push_back(runs);
  }
  return found;
}

TEST(OfficeFields, WordBodyTableHeaderTextBoxAndSplitRuns) {
  // From the assertions below, the Word fixture has fields in the body, a table cell, a text box
  // and a header, one field spread over three runs, and braces that name no field of these values.
  const FieldFill fill =
      FillFieldsInOfficeDocument(kWordFixture, OfficeDocumentKind::Word, ExampleValues());
  ASSERT_EQ(fill.outcome, FieldFillOutcome::Filled) << fill.reason;
  const std::string document = PartOf(fill.bytes, "word/document.xml");
  EXPECT_EQ(RunsOf(document, "p", "项目：").at(0), std::vector<std::string>{U8("项目：某项目")});
  EXPECT_EQ(RunsOf(document, "tc", "甲方<").at(0), std::vector<std::string>{U8("甲方<A&B>")});
  // The value reads back unescaped but is stored escaped in the raw XML.
  EXPECT_NE(document.find("&lt;A&amp;B&gt;"), std::string::npos);
  EXPECT_EQ(RunsOf(document, "txbxContent", "北京").size(), 1U);
  // {未知} and {括号} are left as written.
  EXPECT_EQ(RunsOf(document, "p", "{未知} 与 {括号}").size(), 1U);
  // No {项目名称} is left anywhere in the body.
  EXPECT_EQ(document.find(U8("{项目名称}")), std::string::npos);
  // The field over three runs: the value in the first, which stays bold,
  // the rest of the field gone from the others.
  EXPECT_EQ(RunsOf(document, "p", "编号").at(0),
            (std::vector<std::string>{U8("编号 某项目"), "", U8(" 完")}));
  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_string(document.c_str()));
  // The first run whose properties hold a bold element gets the whole value, so the filled text
  // keeps the formatting of the field's first run.
  const pugi::xpath_node bold =
      parsed.select_node("//*[local-name()='r'][*[local-name()='rPr']/*[local-name()='b']]");
  ASSERT_TRUE(bold);
  EXPECT_EQ(std::string(bold.node().child("w:t").text().get()), U8("编号 某项目"));
  // xml:space="preserve" keeps the space inside the value when Word reads the text.
  EXPECT_STREQ(bold.node().child("w:t").attribute("xml:space").value(), "preserve");

  EXPECT_EQ(RunsOf(PartOf(fill.bytes, "word/header1.xml"), "p", "2304").at(0),
            std::vector<std::string>{U8("2304BJ北京某项目")});
  ExpectOtherPartsUnchanged(kWordFixture, fill.bytes, {"word/document.xml", "word/header1.xml"});
}

TEST(OfficeFields, ExcelStringsSheetNamesAndReferences) {
  // From the assertions below, the Excel fixture holds fields in shared strings, in an inline
  // string of sheet1, in a sheet's name and in a reference to that sheet from sheet2.
  const FieldFill fill =
      FillFieldsInOfficeDocument(kExcelFixture, OfficeDocumentKind::Excel, ExampleValues());
  ASSERT_EQ(fill.outcome, FieldFillOutcome::Filled) << fill.reason;
  const std::string strings = PartOf(fill.bytes, "xl/sharedStrings.xml");
  EXPECT_EQ(RunsOf(strings, "si", "甲方").at(0), std::vector<std::string>{U8("甲方<A&B>")});
  // A shared string split into two runs keeps BJ in the first run and empties the second.
  EXPECT_EQ(RunsOf(strings, "si", "BJ").at(0), (std::vector<std::string>{"BJ", ""}));
  EXPECT_EQ(RunsOf(PartOf(fill.bytes, "xl/worksheets/sheet1.xml"), "is", "建筑").at(0),
            std::vector<std::string>{U8("建筑")});
  pugi::xml_document workbook;
  ASSERT_TRUE(workbook.load_string(PartOf(fill.bytes, "xl/workbook.xml").c_str()));
  // The first sheet takes the project name as its name.
  EXPECT_EQ(std::string(
                workbook.select_node("//*[local-name()='sheet']").node().attribute("name").value()),
            U8("某项目"));
  // sheet2's reference to the renamed sheet follows the new name, quoted as '某项目'!A1.
  EXPECT_NE(PartOf(fill.bytes, "xl/worksheets/sheet2.xml").find(U8("'某项目'!A1")),
            std::string::npos);
  ExpectOtherPartsUnchanged(kExcelFixture, fill.bytes,
                            {"xl/workbook.xml", "xl/worksheets/sheet1.xml",
                             "xl/worksheets/sheet2.xml", "xl/sharedStrings.xml"});
}

// valid says whether the project name can become a sheet name.
struct SheetNameCase {
  const char* label;
  Text projectName;
  bool valid;
};

class SheetNames : public ::testing::TestWithParam<SheetNameCase> {};

// Length counts characters: 29 letters plus 项目 make 31 and pass, while 30 letters plus 项目 make 32
// and are refused. Names with a colon, slash, bracket or question mark, a leading apostrophe, the
// empty name, and 总表 are refused too.
TEST_P(SheetNames, AnInvalidNameLeavesThePackageAsItIs) {
  TemplateFieldValues values = ExampleValues();
  values.projectName = GetParam().projectName;
  const FieldFill fill =
      FillFieldsInOfficeDocument(kExcelFixture, OfficeDocumentKind::Excel, values);
  if (GetParam().valid) {
    EXPECT_EQ(fill.outcome, FieldFillOutcome::Filled) << fill.reason;
  } else {
    EXPECT_EQ(fill.outcome, FieldFillOutcome::CannotFill);
    EXPECT_NE(fill.reason.find("工作表"), Text::npos) << fill.reason;
    // On refusal no bytes come back, so the package stays as it was.
    EXPECT_TRUE(fill.bytes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, SheetNames,
    ::testing::Values(SheetNameCase{"ThirtyOne", Text(29, 'a') + "项目", true},
                      SheetNameCase{"ThirtyTwo", Text(30, 'a') + "项目", false},
                      SheetNameCase{"Colon", "a:b", false}, SheetNameCase{"Slash", "a/b", false},
                      SheetNameCase{"Bracket", "[a]", false},
                      SheetNameCase{"Question", "a?", false},
                      SheetNameCase{"Apostrophe", "'a", false}, SheetNameCase{"Empty", "", false},
                      // The workbook's other sheet already has this name.
                      SheetNameCase{"Duplicate", "总表", false}),
    [](const auto& info) { return std::string(info.param.label); });

// A presentation written by hand: one slide whose field is spread over two
// runs of DrawingML text.
std::string Presentation() {
  // The slide's field {专业名称} is split, with {专业 in a bold run and 名称} in a plain one.
  const std::string slide =
      U8("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
         "<p:sp><p:txBody><a:bodyPr/><a:p><a:r><a:rPr b=\"1\"/><a:t>标题 {专业</a:t></a:r>"
         "<a:r><a:t>名称}</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>");
  return ZipBuilder()
      .File("[Content_Types].xml", "<Types/>")
      .File("ppt/presentation.xml", "<p:presentation>{项目名称}</p:presentation>")
      .File("ppt/slides/slide1.xml", slide)
      .Build();
}

TEST(OfficeFields, PowerPointSlidesWithoutSpaceAttributes) {
  const std::string package = Presentation();
  const FieldFill fill =
      FillFieldsInOfficeDocument(package, OfficeDocumentKind::PowerPoint, ExampleValues());
  ASSERT_EQ(fill.outcome, FieldFillOutcome::Filled) << fill.reason;
  const std::string slide = PartOf(fill.bytes, "ppt/slides/slide1.xml");
  // The value lands in the first run and the second run is emptied.
  EXPECT_EQ(RunsOf(slide, "p", "建筑").at(0), (std::vector<std::string>{U8("标题 建筑"), ""}));
  // DrawingML text gets no xml:space attribute.
  EXPECT_EQ(slide.find("xml:space"), std::string::npos);
  // The XML declaration is written back as it was.
  EXPECT_TRUE(slide.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
  // Only the parts of the document's text are filled.
  ExpectOtherPartsUnchanged(package, fill.bytes, {"ppt/slides/slide1.xml"});
}

TEST(OfficeFields, NoFieldLeavesThePackageUnchanged) {
  TemplateFieldValues values = ExampleValues();
  const std::string package =
      ZipBuilder()
          .File("word/document.xml", U8("<w:document><w:p><w:r><w:t>{未知}</w:t></w:r>"
                                        "</w:p></w:document>"))
          .Build();
  // The only braces name no known field, so the result is Unchanged with no bytes.
  const FieldFill fill = FillFieldsInOfficeDocument(package, OfficeDocumentKind::Word, values);
  EXPECT_EQ(fill.outcome, FieldFillOutcome::Unchanged);
  EXPECT_TRUE(fill.bytes.empty());
}

// A document part whose headers say more than its content: a wrong
// CRC-32, or the flag of encryption.
std::string PackageWithLie(bool encrypted) {
  // Each package falsifies only one of the two headers, so each case tests one check.
  testing::ZipEntry entry;
  entry.name = "word/document.xml";
  entry.data = "<w:p><w:t>{x}</w:t></w:p>";
  if (encrypted) {
    entry.flags = 1;
  } else {
    // The stored CRC-32 no longer matches the data.
    entry.crc = 1;
  }
  return ZipBuilder().Add(entry).Build();
}

TEST(OfficeFields, AnEmptyDocumentIsAPlaceholderNotADamagedOne) {
  // Zero bytes under a .docx name count as a new empty file: the result is Unchanged, not
  // CannotFill.
  const FieldFill fill = FillFieldsInFile("新建.docx", "", ExampleValues());
  EXPECT_EQ(fill.outcome, FieldFillOutcome::Unchanged);
}

struct DamagedCase {
  const char* label;
  std::string package;
};

class DamagedPackages : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPackages, AreReportedAndLeftAsTheyAre) {
  const FieldFill fill =
      FillFieldsInOfficeDocument(GetParam().package, OfficeDocumentKind::Word, ExampleValues());
  // Each damaged package gives CannotFill with a reason and no bytes, so nothing replaces the
  // file.
  EXPECT_EQ(fill.outcome, FieldFillOutcome::CannotFill);
  EXPECT_FALSE(fill.reason.empty());
  EXPECT_TRUE(fill.bytes.empty());
}

// The cases are the fixture cut in half, plain text that is no archive, a wrong CRC-32, an
// unclosed XML element, and the encryption flag.
INSTANTIATE_TEST_SUITE_P(
    Packages, DamagedPackages,
    ::testing::Values(
        DamagedCase{"Truncated", std::string(kWordFixture.substr(0, kWordFixture.size() / 2))},
        DamagedCase{"NotAnArchive", "{项目名称}"}, DamagedCase{"BadCrc", PackageWithLie(false)},
        DamagedCase{"BrokenXml", ZipBuilder().File("word/document.xml", "<w:p>{").Build()},
        DamagedCase{"Encrypted", PackageWithLie(true)}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tarnwick
