// A fill's memory stays flat whatever the template holds: a file too large
// to be filled is not held on its way into the target, not even with field
// values. Seen from the host: the largest piece the fill hands to any file
// it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "core/fields/file_fields.h"
#include "core/templates/template_fill.h"
#include "core/writing/template_writer.h"
#include "tests/support/field_values.h"
#include "tests/support/forwarding_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using testing::FsPath;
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
