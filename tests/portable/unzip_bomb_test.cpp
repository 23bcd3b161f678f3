// How much work an archive can cause: the real host, watched by a thin layer
// that counts the bytes written to files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/unzip.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

using testing::TempDir;
using testing::ZipBuilder;
using testing::ZipEntry;

class CountedFile : public WritableFile {
 public:
  CountedFile(std::unique_ptr<WritableFile> file, std::uint64_t& written)
      : file_(std::move(file)), written_(written) {}
  bool Write(const void* data, std::size_t size) override {
    written_ += size;
    return file_->Write(data, size);
  }
  bool SetTimes(const FileTimes& times) override { return file_->SetTimes(times); }
  bool Close() override { return file_->Close(); }

 private:
  std::unique_ptr<WritableFile> file_;
  std::uint64_t& written_;
};

// Every operation goes to the real host; files written are counted.
class WriteCountingHost : public HostServices {
 public:
  explicit WriteCountingHost(std::unique_ptr<HostServices> host) : host_(std::move(host)) {}
  std::uint64_t written() const { return written_; }

  std::unique_ptr<WritableFile> CreateForWriting(const HostText& path) override {
    auto file = host_->CreateForWriting(path);
    if (!file) return nullptr;
    return std::make_unique<CountedFile>(std::move(file), written_);
  }
  HostText SpecialFolderPath(SpecialFolder folder) override {
    return host_->SpecialFolderPath(folder);
  }
  HostText PickFolder(const HostText& title, const HostText& initialFolder) override {
    return host_->PickFolder(title, initialFolder);
  }
  std::optional<HostText> PickOpenFile(const OpenFileDialogSetup& setup) override {
    return host_->PickOpenFile(setup);
  }
  Bytes HttpGet(const HostText& url) override { return host_->HttpGet(url); }
  bool OpenInBrowser(const HostText& url) override { return host_->OpenInBrowser(url); }
  bool LaunchCommand(const HostText& commandLine, bool wait, ShowMode show) override {
    return host_->LaunchCommand(commandLine, wait, show);
  }
  bool CreateShortcut(const HostText& linkPath, const HostText& target) override {
    return host_->CreateShortcut(linkPath, target);
  }
  std::optional<HostText> ShortcutTarget(const HostText& linkPath) override {
    return host_->ShortcutTarget(linkPath);
  }
  bool IsSameItem(const HostText& first, const HostText& second) override {
    return host_->IsSameItem(first, second);
  }
  bool MakeDirectory(const HostText& path) override { return host_->MakeDirectory(path); }
  bool WriteFileBytes(const HostText& path, const Bytes& bytes) override {
    written_ += bytes.size();
    return host_->WriteFileBytes(path, bytes);
  }
  std::optional<Bytes> ReadFileBytes(const HostText& path) override {
    return host_->ReadFileBytes(path);
  }
  bool ReplaceFileAtomically(const HostText& path, const Bytes& bytes) override {
    written_ += bytes.size();
    return host_->ReplaceFileAtomically(path, bytes);
  }
  bool CopyFileTo(const HostText& source, const HostText& destination) override {
    return host_->CopyFileTo(source, destination);
  }
  bool DeleteFileAt(const HostText& path) override { return host_->DeleteFileAt(path); }
  bool FileExists(const HostText& path) override { return host_->FileExists(path); }
  bool IsDirectory(const HostText& path) override { return host_->IsDirectory(path); }
  bool SetNormalAttributes(const HostText& path) override {
    return host_->SetNormalAttributes(path);
  }
  std::unique_ptr<ReadableFile> OpenForReading(const HostText& path) override {
    return host_->OpenForReading(path);
  }
  HostText ShortPathOf(const HostText& path) override { return host_->ShortPathOf(path); }
  HostText ProgramDirectory() override { return host_->ProgramDirectory(); }
  HostText ProgramFileName() override { return host_->ProgramFileName(); }
  HostText LastErrorMessage() override { return host_->LastErrorMessage(); }
  [[noreturn]] void TerminateSelf() override {
    host_->TerminateSelf();
    std::abort();  // not reached; the compiler cannot see through the call
  }

 private:
  std::unique_ptr<HostServices> host_;
  std::uint64_t written_ = 0;
};

class UnzipBombTest : public ::testing::Test {
 protected:
  TempDir documents_;
  TempDir work_;
  WriteCountingHost host_{testing::MakeTestHost(documents_.path(), documents_.path())};
  const HostText archive_ = work_.Join("bomb.zip");
  const HostText target_ = work_.Join("target");
};

TEST_F(UnzipBombTest, StopsWritingAtTheDeclaredSize) {
  // 64 MB of zeros deflate to about 64 KB; the headers claim 20000 bytes.
  ZipEntry bomb;
  bomb.name = "bomb.bin";
  bomb.data = std::string(64u << 20, '\0');
  bomb.uncompressedSize = 20000;
  bomb.crc = testing::Crc32Of(bomb.data.substr(0, 20000));
  testing::WriteTestFile(archive_, ZipBuilder().Add(bomb).Build());

  EXPECT_EQ(UnzipTo(host_, archive_, target_), 0);
  EXPECT_LE(host_.written(), 20000u + 16384u);
  EXPECT_FALSE(host_.FileExists(target_ + "\\bomb.bin"));
}

TEST_F(UnzipBombTest, EntriesSharingOneDeflatedBlockAreNotInflatedAgain) {
  // A small archive whose many central records all point at one large
  // entry, each declaring its size honestly.
  ZipEntry big;
  big.name = "big-0000.bin";
  big.data = std::string(8u << 20, '\0');
  ZipBuilder zip;
  zip.Add(big);
  for (int i = 1; i < 200; ++i) {
    ZipEntry copy = big;
    copy.name = "big-" + std::to_string(1000 + i).substr(1) + ".bin";
    copy.sharesLocalHeaderOf = 0;
    zip.Add(copy);
  }
  testing::WriteTestFile(archive_, zip.Build());

  EXPECT_EQ(UnzipTo(host_, archive_, target_), 0);
  EXPECT_EQ(host_.written(), big.data.size()) << "only the first entry is extracted";
}

}  // namespace
}  // namespace tarnwick
