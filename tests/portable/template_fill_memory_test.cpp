// A fill's memory stays flat whatever the template holds: no file's content
// is held whole on its way into the target, not even with field values,
// except an office document that is filled from it. Seen from the host: the
// largest piece the fill hands to any file it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "core/fields/file_fields.h"
#include "core/templates/template_fill.h"
#include "core/writing/template_writer.h"
#include "host/code_page.h"
#include "tests/support/field_values.h"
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
using testing::WriteTestFile;
using testing::ZipBuilder;

// Records the largest single write into any file the fill creates; the
// writing side runs on a thread of its own.
class LargestWriteHost : public testing::ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  std::unique_ptr<WritableFile> CreateNewForWriting(const HostText& path) override {
    std::unique_ptr<WritableFile> file = inner_.CreateNewForWriting(path);
    if (!file) return nullptr;
    return std::make_unique<MeasuredFile>(std::move(file), largest_);
  }
  std::size_t largest() const { return largest_; }

 private:
  class MeasuredFile : public WritableFile {
   public:
    MeasuredFile(std::unique_ptr<WritableFile> file, std::atomic<std::size_t>& largest)
        : file_(std::move(file)), largest_(largest) {}
    bool Write(const void* data, std::size_t size) override {
      std::size_t seen = largest_;
      while (size > seen && !largest_.compare_exchange_weak(seen, size)) {
      }
      return file_->Write(data, size);
    }
    bool SetTimes(const FileTimes& times) override { return file_->SetTimes(times); }
    bool Close() override { return file_->Close(); }
    bool NormalAttributesOnClose() override { return file_->NormalAttributesOnClose(); }
    ContentCopy CopyFrom(ReadableFile& source) override { return file_->CopyFrom(source); }

   private:
    std::unique_ptr<WritableFile> file_;
    std::atomic<std::size_t>& largest_;
  };

  std::atomic<std::size_t> largest_{0};
};

// A piece of content as the reading side hands it on, with the few bytes
// a text file's fill may hold back before it.
constexpr std::size_t kMostPerWrite = TemplateWriter::kBufferSize + 64;

enum class Kind { Archive, Folder };

class TemplateFillMemory : public ::testing::TestWithParam<Kind> {
 protected:
  // The template of `files` (name, content) as an archive or a folder.
  HostText MakeTemplate(const std::vector<std::pair<Text, Bytes>>& files) {
    if (GetParam() == Kind::Archive) {
      ZipBuilder archive;
      for (const auto& [name, content] : files) archive.File(name, content);
      const HostText path = work_.Join("模板.zip");
      WriteTestFile(path, archive.Build());
      return path;
    }
    const HostText folder = work_.Join("模板");
    fs::create_directories(FsPath(folder));
    for (const auto& [name, content] : files) WriteTestFile(folder + "\\" + name, content);
    return folder;
  }

  TemplateFillResult Fill(const HostText& templatePath) {
    TemplateFillOptions options;
    options.fields = testing::ExampleFieldValues();
    options.neverReplace = true;
    return FillFromTemplate(host_, templatePath, target_, options);
  }

  TempDir documents_;
  TempDir work_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), documents_.path());
  LargestWriteHost host_{*real_};
  const HostText target_ = work_.Join("项目");
};

// Lines of text in UTF-8, `size` bytes of them, without a field.
Bytes TextOf(std::size_t size) {
  const std::string line = Utf8FromCp936("测点 12-0034 高程 45.20 { 备注 } 与 {项目}\r\n");
  std::string text;
  while (text.size() < size) text += line;
  text.resize(size - size % line.size());
  return text;
}

TEST_P(TemplateFillMemory, TextFilesWithAndWithoutFieldsAreNotHeldWhole) {
  const Bytes plain = TextOf(1024 * 1024);
  // A field near the end: held from there only.
  const std::size_t at = plain.size() - 4 * (plain.find('\n') + 1);
  const Bytes withField = plain.substr(0, at) + Utf8FromCp936("{项目名称}") + plain.substr(at);
  const TemplateFillResult result =
      Fill(MakeTemplate({{"测量记录.txt", plain}, {"说明.csv", withField}}));
  ASSERT_EQ(result.status, TemplateFillStatus::Complete) << result.reason;

  EXPECT_EQ(ReadTestFile(target_ + "\\测量记录.txt"), plain);
  EXPECT_EQ(ReadTestFile(target_ + "\\说明.csv"),
            plain.substr(0, at) + Utf8FromCp936("某项目") + plain.substr(at));
  EXPECT_LE(host_.largest(), kMostPerWrite);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TemplateFillMemory, ::testing::Values(Kind::Archive, Kind::Folder),
                         [](const auto& info) {
                           return std::string(info.param == Kind::Archive ? "Archive" : "Folder");
                         });

// An office document too large to be filled passes as it comes from the
// first byte; it is not gathered up to the limit first.
TEST(TemplateFillMemoryLimit, AnArchivesDocumentTooLargeToBeFilledIsNeverGathered) {
  TempDir documents;
  TempDir work;
  const std::unique_ptr<HostServices> real =
      testing::MakeTestHost(documents.path(), documents.path());
  LargestWriteHost host(*real);
  const HostText archive = work.Join("模板.zip");
  const std::size_t size = static_cast<std::size_t>(kFieldFileLimit) + 1;
  WriteTestFile(archive, ZipBuilder().File("大.docx", std::string(size, '\0')).Build());
  TemplateFillOptions options;
  options.fields = testing::ExampleFieldValues();
  const HostText target = work.Join("项目");
  const TemplateFillResult result = FillFromTemplate(host, archive, target, options);
  ASSERT_EQ(result.status, TemplateFillStatus::Complete) << result.reason;
  EXPECT_EQ(fs::file_size(FsPath(target + "\\大.docx")), size);
  EXPECT_LE(host.largest(), kMostPerWrite);
}

}  // namespace
}  // namespace tarnwick
