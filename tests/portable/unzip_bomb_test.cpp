// How much work an archive can cause: the real host, watched by a thin layer
// that counts the bytes written to files.
#include <gtest/gtest.h>

#include "tests/support/forwarding_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/unzip_to.h"
#include "tests/support/zip_builder.h"

namespace tarnwick {
namespace {

using testing::TempDir;
using testing::ZipBuilder;
using testing::ZipEntry;

// Wraps a file from the real host and adds each Write's size to the host's counter before
// forwarding, so bytes are counted even when the underlying write fails.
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
  // Refers to the host's counter, so the host must outlive every file it hands out.
  std::uint64_t& written_;
};

// Every operation goes to the real host; files written are counted.
class WriteCountingHost : public testing::ForwardingHost {
 public:
  // The base gets a reference to the host object before the pointer moves into host_. Moving a
  // unique_ptr only hands over ownership, so that reference stays valid.
  explicit WriteCountingHost(std::unique_ptr<HostServices> host)
      : ForwardingHost(*host), host_(std::move(host)) {}
  std::uint64_t written() const { return written_; }

  std::unique_ptr<WritableFile> CreateForWriting(const HostText& path) override {
    return Counted(inner_.CreateForWriting(path));
  }
  std::unique_ptr<WritableFile> CreateNewForWriting(const HostText& path) override {
    return Counted(inner_.CreateNewForWriting(path));
  }
  bool WriteFileBytes(const HostText& path, const Bytes& bytes) override {
    written_ += bytes.size();
    return inner_.WriteFileBytes(path, bytes);
  }
  bool ReplaceFileAtomically(const HostText& path, const Bytes& bytes) override {
    written_ += bytes.size();
    return inner_.ReplaceFileAtomically(path, bytes);
  }

 private:
  std::unique_ptr<WritableFile> Counted(std::unique_ptr<WritableFile> file) {
    // A failed create stays a null result instead of becoming a wrapper around nothing.
    if (!file) return nullptr;
    return std::make_unique<CountedFile>(std::move(file), written_);
  }

  std::unique_ptr<HostServices> host_;
  std::uint64_t written_ = 0;
};

class UnzipBombTest : public ::testing::Test {
 protected:
  TempDir documents_;
  TempDir work_;
  // documents_ and work_ are declared before host_, archive_ and target_, so the folders exist
  // when those members are initialized.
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
  // The CRC matches the first 20000 bytes, so only the overrun of the declared size can make the
  // entry fail.
  bomb.crc = testing::Crc32Of(bomb.data.substr(0, 20000));
  testing::WriteTestFile(archive_, ZipBuilder().Add(bomb).Build());

  EXPECT_EQ(UnzipTo(host_, archive_, target_), 0);
  // Allows at most one 16384-byte piece past the declared size, and the file itself must not
  // remain.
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
    // to_string(1000 + i).substr(1) pads to three digits, so i = 1 gives "big-001.bin".
    copy.name = "big-" + std::to_string(1000 + i).substr(1) + ".bin";
    copy.sharesLocalHeaderOf = 0;
    zip.Add(copy);
  }
  testing::WriteTestFile(archive_, zip.Build());

  EXPECT_EQ(UnzipTo(host_, archive_, target_), 0);
  // Exactly 8 MiB: the first entry's data once, and nothing for the 199 records that reuse its
  // local header.
  EXPECT_EQ(host_.written(), big.data.size()) << "only the first entry is extracted";
}

}  // namespace
}  // namespace tarnwick
