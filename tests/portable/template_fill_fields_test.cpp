// Fields inside the files of a template, filled by FillFromTemplate from an
// archive and from a folder alike, with and without adding only.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "core/fields/file_fields.h"
#include "core/templates/template_fill.h"
#include "creation/creation_run_texts.h"
#include "host/code_page.h"
#include "tests/support/field_values.h"
#include "tests/support/office_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using testing::FsPath;
using testing::ReadTestFile;
using testing::TempDir;
using testing::WriteTestFile;
using testing::ZipBuilder;

// Both tests and the direct FillFieldsInFile call below take these same values, so the expected
// Word bytes are exactly what the fill itself should produce.
TemplateFieldValues ExampleValues() { return testing::ExampleFieldValues(); }

// The template's files: relative path ("\" between names) and content.
const std::vector<std::pair<Text, Bytes>>& TemplateFiles() {
  // Built once on first call. Each entry covers one case: a text file with a field in both its
  // name and its content (written in code page 936, held as UTF-8), a real Word package, a .docx
  // that is not a package, and a .png that has a field but is never read.
  static const std::vector<std::pair<Text, Bytes>> files = {
      {"{项目名称}-说明.txt", Utf8FromCp936("项目：{项目名称}\n")},
      {"资料\\进度.docx", Bytes(testing::kWordFixture)},
      {"资料\\坏.docx", "{项目名称}, no package"},
      {"图.png", "{项目名称}"},
  };
  return files;
}

enum class TemplateKind { Archive, Folder };

class TemplateFillFields
    : public ::testing::TestWithParam<std::tuple<TemplateKind, bool /* addOnly */>> {
 protected:
  // A folder template needs the parent of each file created first, because 资料\进度.docx sits one
  // level down. An archive template stores the same paths with '/' between names instead.
  HostText MakeTemplate() {
    if (std::get<0>(GetParam()) == TemplateKind::Folder) {
      const HostText folder = work_.Join("模板");
      for (const auto& [name, content] : TemplateFiles()) {
        const HostText path = folder + "\\" + name;
        fs::create_directories(FsPath(path).parent_path());
        WriteTestFile(path, content);
      }
      return folder;
    }
    ZipBuilder archive;
    for (const auto& [name, content] : TemplateFiles()) {
      Text entry = name;
      // Archive entry names separate folders with '/', so each '\' of the template path is swapped
      // in place.
      for (char& c : entry) {
        if (c == '\\') c = '/';
      }
      archive.File(entry, content);
    }
    const HostText path = work_.Join("模板.zip");
    WriteTestFile(path, archive.Build());
    return path;
  }

  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  // Declared after the three TempDirs so that their paths exist when the host is made from them.
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  // Lies inside work_ but is never created here. With nothing to keep, add-only and normal fills
  // must give the same files.
  const HostText target_ = work_.Join("项目");
};

TEST_P(TemplateFillFields, FillsTextAndOfficeFilesAndReportsTheOnesItCannot) {
  TemplateFillOptions options;
  options.fields = ExampleValues();
  options.addOnly = std::get<1>(GetParam());
  const TemplateFillResult result = FillFromTemplate(*host_, MakeTemplate(), target_, options);
  ASSERT_EQ(result.status, TemplateFillStatus::Complete) << result.reason;

  // The field in the file name is filled as well, so "{项目名称}-说明.txt" lands as "某项目-说明.txt".
  EXPECT_EQ(ReadTestFile(target_ + "\\某项目-说明.txt"), Utf8FromCp936("项目：某项目\n"));
  // Filling the fixture directly gives the expected bytes, so the check is that the fill applies
  // the same filler byte for byte.
  const FieldFill word = FillFieldsInFile("进度.docx", testing::kWordFixture, ExampleValues());
  ASSERT_EQ(word.outcome, FieldFillOutcome::Filled);
  EXPECT_EQ(ReadTestFile(target_ + "\\资料\\进度.docx"), word.bytes);
  // Not filled: a damaged document (reported), a kind that is never read.
  EXPECT_EQ(ReadTestFile(target_ + "\\资料\\坏.docx"), "{项目名称}, no package");
  EXPECT_EQ(ReadTestFile(target_ + "\\图.png"), "{项目名称}");
  // Only 坏.docx counts; the .png is never read, so it is neither filled nor reported.
  EXPECT_EQ(result.notFilled, 1);
  EXPECT_NE(result.firstNotFilled.find("坏.docx"), Text::npos) << result.firstNotFilled;
  EXPECT_FALSE(result.notFilledReason.empty());
  const Text message = FieldsNotFilledMessage(result);
  EXPECT_NE(message.find("坏.docx"), Text::npos) << message;
  EXPECT_NE(message.find(result.notFilledReason), Text::npos) << message;
}

// options.fields stays empty, so braces in names and contents pass through unchanged and nothing
// is reported.
TEST_P(TemplateFillFields, WithoutValuesNothingIsFilled) {
  TemplateFillOptions options;
  options.addOnly = std::get<1>(GetParam());
  const TemplateFillResult result = FillFromTemplate(*host_, MakeTemplate(), target_, options);
  ASSERT_EQ(result.status, TemplateFillStatus::Complete) << result.reason;
  EXPECT_EQ(ReadTestFile(target_ + "\\{项目名称}-说明.txt"), Utf8FromCp936("项目：{项目名称}\n"));
  EXPECT_EQ(ReadTestFile(target_ + "\\资料\\进度.docx"), Bytes(testing::kWordFixture));
  EXPECT_EQ(result.notFilled, 0);
  EXPECT_TRUE(FieldsNotFilledMessage(result).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TemplateFillFields,
    ::testing::Combine(::testing::Values(TemplateKind::Archive, TemplateKind::Folder),
                       ::testing::Bool()),
    [](const auto& info) {
      // For example, Archive with add-only is named "ArchiveAddOnly", and Folder without it is
      // named "Folder".
      return std::string(std::get<0>(info.param) == TemplateKind::Archive ? "Archive" : "Folder") +
             (std::get<1>(info.param) ? "AddOnly" : "");
    });

}  // namespace
}  // namespace tarnwick
