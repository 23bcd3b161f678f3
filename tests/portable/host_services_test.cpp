// The contract of the host services, run against the platform's real
// implementation in temporary folders.
#include "host/host_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "host/http_url.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using testing::ReadTestFile;
using testing::TempDir;
using testing::WriteTestFile;

// Each test gets three new temporary folders. The host takes the first two as its Documents and
// Desktop folders, and work_ holds the files the test makes.
class HostServicesTest : public ::testing::Test {
 protected:
  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  // Members are initialised in declaration order, so the folders exist before the host is built
  // from their paths. The host is also destroyed before they are.
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), desktop_.path());
};

// Each path is the folder handed to the host with one backslash added.
TEST_F(HostServicesTest, SpecialFoldersEndWithABackslash) {
  EXPECT_EQ(host_->SpecialFolderPath(SpecialFolder::Documents), documents_.path() + "\\");
  EXPECT_EQ(host_->SpecialFolderPath(SpecialFolder::Desktop), desktop_.path() + "\\");
}

TEST_F(HostServicesTest, MissingSpecialFolderIsEmpty) {
  // Both names are joined onto work_ but never created, so the host has no existing Documents
  // folder to report.
  auto host = testing::MakeTestHost(work_.Join("无此文件夹"), work_.Join("无此文件夹"));
  EXPECT_EQ(host->SpecialFolderPath(SpecialFolder::Documents), "");
}

// A second call on an existing folder fails. A folder whose parent is missing is not made, and
// neither is the parent, and that failure leaves a non-empty LastErrorMessage.
TEST_F(HostServicesTest, MakeDirectoryMakesOneLevel) {
  const HostText folder = work_.Join("项目");
  EXPECT_TRUE(host_->MakeDirectory(folder));
  EXPECT_TRUE(host_->IsDirectory(folder));
  EXPECT_FALSE(host_->MakeDirectory(folder)) << "exists already";
  EXPECT_FALSE(host_->MakeDirectory(work_.Join("缺\\子")));
  EXPECT_FALSE(host_->FileExists(work_.Join("缺")));
  EXPECT_FALSE(host_->LastErrorMessage().empty());
}

TEST_F(HostServicesTest, FilesWithChineseNames) {
  const HostText file = work_.Join("文件夹模板.zip");
  const HostText copy = work_.Join("副本.zip");
  // The explicit length keeps the embedded zero byte and the bytes above 0x7F, which have to read
  // back unchanged.
  const Bytes bytes("PK\x03\x04\0\xFF\x80", 7);
  ASSERT_TRUE(host_->WriteFileBytes(file, bytes));
  EXPECT_EQ(ReadTestFile(file), bytes);
  EXPECT_TRUE(host_->FileExists(file));
  EXPECT_FALSE(host_->IsDirectory(file));
  // Writing fewer bytes over the file must leave no tail of the old 7.
  ASSERT_TRUE(host_->WriteFileBytes(file, "short")) << "truncates";
  EXPECT_EQ(host_->ReadFileBytes(file), "short");

  // The longer target shows that CopyFileTo replaces all of the target and not just its start.
  WriteTestFile(copy, "old content that is longer");
  ASSERT_TRUE(host_->CopyFileTo(file, copy));
  EXPECT_EQ(ReadTestFile(copy), "short");

  // Once the file is gone, a second delete fails, a copy from it fails, and a read of it gives
  // nullopt.
  EXPECT_TRUE(host_->DeleteFileAt(file));
  EXPECT_FALSE(host_->FileExists(file));
  EXPECT_FALSE(host_->DeleteFileAt(file));
  EXPECT_FALSE(host_->CopyFileTo(file, copy));
  EXPECT_EQ(host_->ReadFileBytes(file), std::nullopt);
  EXPECT_FALSE(host_->WriteFileBytes(work_.Join("缺\\a.txt"), "x")) << "makes no folders";
}

TEST_F(HostServicesTest, ReplaceFileAtomically) {
  const HostText file = work_.Join("QKVA.ini");
  WriteTestFile(file, "old");
  ASSERT_TRUE(host_->ReplaceFileAtomically(file, "new"));
  EXPECT_EQ(ReadTestFile(file), "new");
  EXPECT_FALSE(host_->ReplaceFileAtomically(work_.Join("缺\\a.ini"), "x"));
}

TEST_F(HostServicesTest, StreamingFiles) {
  const HostText file = work_.Join("流.bin");
  {
    auto out = host_->CreateForWriting(file);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->Write("0123456789", 10));
    // 2022-06-19 01:38:48 UTC as a Windows file time.
    ASSERT_TRUE(out->SetTimes({133000763280000000ULL, 133000763280000000ULL, std::nullopt}));
    ASSERT_TRUE(out->Close());
  }
  // The time is read back through std::filesystem, apart from the host.
  const auto modified = std::filesystem::last_write_time(testing::FsPath(file));
  const auto expected = std::chrono::file_clock::from_sys(
      std::chrono::sys_days(std::chrono::year(2022) / 6 / 19) + std::chrono::hours(1) +
      std::chrono::minutes(38) + std::chrono::seconds(48));
  // duration_cast truncates toward zero, so a gap of less than a second in either direction
  // passes.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(modified - expected).count(), 0);

  auto in = host_->OpenForReading(file);
  ASSERT_TRUE(in);
  char buffer[4] = {};
  // In the 10-byte file, 3 before the end is offset 7. A read of 4 then gets only the 3 bytes that
  // are left, without an error.
  ASSERT_TRUE(in->Seek(-3, ReadableFile::Origin::End));
  EXPECT_EQ(in->Tell(), 7);
  EXPECT_EQ(in->Read(buffer, 4), 3u);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_FALSE(in->HasError());
  // Opening gives nullptr for a missing name and for a folder.
  EXPECT_EQ(host_->OpenForReading(work_.Join("缺.bin")), nullptr);
  EXPECT_EQ(host_->OpenForReading(work_.path()), nullptr) << "a folder is no file";
}

// Copying a file's content into a file being written: from where the
// source stands to its end, after what the file holds already. A host that
// cannot copy inside the system says so before anything is read, and the
// copy through a buffer gives the same bytes.
struct ContentCopyCase {
  const char* label;
  std::size_t size;
  std::int64_t skipped;  // read before the copy
  Bytes head;            // written before the copy
};

class HostContentCopyTest : public HostServicesTest,
                            public ::testing::WithParamInterface<ContentCopyCase> {};

TEST_P(HostContentCopyTest, AppendsTheRestOfTheSource) {
  const ContentCopyCase& c = GetParam();
  // The bytes are computed from their index rather than repeating one value, so the content
  // depends on position.
  Bytes content(c.size, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) {
    content[i] = static_cast<char>((i * 7919) >> 5);
  }
  const HostText source = work_.Join("源.bin");
  const HostText copy = work_.Join("副本.bin");
  WriteTestFile(source, content);

  // Both passes start from the same state: the source is reopened and moved to skipped, and the
  // copy is created again with head written first.
  for (const bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "inside the system" : "through a buffer");
    std::unique_ptr<ReadableFile> in = host_->OpenForReading(source);
    ASSERT_TRUE(in);
    ASSERT_TRUE(in->Seek(c.skipped, ReadableFile::Origin::Begin));
    std::unique_ptr<WritableFile> out = host_->CreateForWriting(copy);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->Write(c.head.data(), c.head.size()));
    if (inside) {
      // CopyFrom copies the whole rest when the source reports CopiesInsideSystem. Otherwise it
      // returns NotOffered, and StreamContent must still copy everything from the source's current
      // position.
      const ContentCopy result = out->CopyFrom(*in);
      if (in->CopiesInsideSystem()) {
        EXPECT_EQ(result, ContentCopy::Whole);
      } else {
        ASSERT_EQ(result, ContentCopy::NotOffered);
        EXPECT_EQ(StreamContent(*in, *out), ContentCopy::Whole);
      }
    } else {
      EXPECT_EQ(StreamContent(*in, *out), ContentCopy::Whole);
    }
    ASSERT_TRUE(out->Close());
    // The second pass creates the copy again, so this holds only if CreateForWriting starts it
    // empty. EXPECT_TRUE keeps a failure from printing megabytes; only the size is streamed. For
    // RestAfterWhatWasRead the copy is 4 + (3145745 − 1000) = 3144749 bytes.
    EXPECT_TRUE(ReadTestFile(copy) == c.head + content.substr(static_cast<std::size_t>(c.skipped)))
        << "copy of " << ReadTestFile(copy).size() << " bytes";
  }
}

// EmptyFile shows that copying nothing still reports Whole and leaves only the head.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostContentCopyTest,
    ::testing::Values(ContentCopyCase{"EmptyFile", 0, 0, ""},
                      ContentCopyCase{"FewMegabytes", (std::size_t{3} << 20) + 17, 0, ""},
                      ContentCopyCase{"RestAfterWhatWasRead", (std::size_t{3} << 20) + 17, 1000,
                                      "head"}),
    [](const auto& info) { return info.param.label; });

TEST_F(HostServicesTest, SetNormalAttributesMakesAReadOnlyFileWritable) {
  const HostText file = work_.Join("只读.txt");
  WriteTestFile(file, "x");
  // Write permission is removed through std::filesystem, so the write below passes only if
  // SetNormalAttributes gives it back.
  std::filesystem::permissions(testing::FsPath(file), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  ASSERT_TRUE(host_->SetNormalAttributes(file));
  EXPECT_TRUE(host_->WriteFileBytes(file, "y"));
}

// Without replacing, a taken name is never replaced; with it, a file is.
TEST_F(HostServicesTest, RenameFileReplacesOnlyWhenAsked) {
  const HostText from = work_.Join("新.tmp");
  const HostText to = work_.Join("表.xlsx");
  WriteTestFile(from, "new");
  ASSERT_TRUE(host_->RenameFile(from, to, false));
  EXPECT_EQ(ReadTestFile(to), "new");
  EXPECT_FALSE(host_->FileExists(from));

  WriteTestFile(from, "newer");
  // A taken name fails without replacing, keeps both contents and leaves an error message.
  EXPECT_FALSE(host_->RenameFile(from, to, false));
  EXPECT_FALSE(host_->LastErrorMessage().empty());
  EXPECT_EQ(ReadTestFile(to), "new");
  EXPECT_EQ(ReadTestFile(from), "newer");
  std::filesystem::create_directory(testing::FsPath(work_.Join("文件夹")));
  // A folder is also a taken name when not replacing.
  EXPECT_FALSE(host_->RenameFile(from, work_.Join("文件夹"), false));

  // With replacing, the existing file gives way and the source name is freed.
  ASSERT_TRUE(host_->RenameFile(from, to, true));
  EXPECT_EQ(ReadTestFile(to), "newer");
  EXPECT_FALSE(host_->FileExists(from));
}

TEST_F(HostServicesTest, ShortPathNamesAnExistingFile) {
  const HostText file = work_.Join("带 空格 的文件.txt");
  WriteTestFile(file, "x");
  // The name contains spaces. The short path returned must read the same file, and a missing file
  // gives an empty path.
  const HostText shortPath = host_->ShortPathOf(file);
  ASSERT_FALSE(shortPath.empty());
  EXPECT_EQ(ReadTestFile(shortPath), "x");
  EXPECT_EQ(host_->ShortPathOf(work_.Join("缺.txt")), "");
}

TEST_F(HostServicesTest, ProgramDirectoryAndFileName) {
  const HostText directory = host_->ProgramDirectory();
  const HostText name = host_->ProgramFileName();
  ASSERT_FALSE(directory.empty());
  // Unlike SpecialFolderPath, ProgramDirectory has no trailing backslash, so the test adds one to
  // reach the running test program.
  EXPECT_NE(directory.back(), '\\');
  EXPECT_NE(name.find("tarnwick_tests"), HostText::npos);
  EXPECT_TRUE(host_->FileExists(directory + "\\" + name));
}

TEST_F(HostServicesTest, HttpGetReturnsTheBodyWhateverTheStatus) {
  // Status 200 and status 404 both give back the body. Its control bytes must arrive unchanged,
  // and the request line must be an HTTP/1.0 GET of the path exactly as given.
  for (const int status : {200, 404}) {
    const Bytes body = "body \x01\x02 of " + std::to_string(status);
    HttpTestServer server(HttpTestServer::Mode::Answer, HttpTestServer::Response(status, body));
    EXPECT_EQ(host_->HttpGet(server.Url("/AD/QKVAPROMO.html")), body);
    EXPECT_EQ(server.LastRequestLine(), "GET /AD/QKVAPROMO.html HTTP/1.0");
  }
}

TEST_F(HostServicesTest, HttpGetFailuresGiveNothing) {
  // Each failure gives an empty result: an empty URL, a scheme other than http, a port that
  // refuses connections, and a response cut short of its Content-Length (9 bytes of 100).
  EXPECT_EQ(host_->HttpGet(""), "");
  EXPECT_EQ(host_->HttpGet("ftp://127.0.0.1/x"), "");
  const unsigned short refused = HttpTestServer::RefusedPort();
  EXPECT_EQ(host_->HttpGet("http://127.0.0.1:" + std::to_string(refused) + "/x"), "");
  HttpTestServer truncated(HttpTestServer::Mode::Answer,
                           "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
  EXPECT_EQ(host_->HttpGet(truncated.Url("/x")), "");
}

TEST_F(HostServicesTest, HttpGetGivesUpOnAServerThatNeverAnswers) {
  // The server accepts the connection but sends nothing, so only the host's own time limit can end
  // the fetch.
  HttpTestServer server(HttpTestServer::Mode::NeverAnswer, "");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(host_->HttpGet(server.Url("/AD/QKVAPROMO.gif")), "");
  // Bounded: a fetch that hung would never get here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// A server that sends its response one byte every 100 ms, from the start
// (the headers drip) or from the body on; either would take over a minute.
TEST_F(HostServicesTest, HttpGetAbandonsADrippingServerAtItsDeadline) {
  // The headers are padded past 700 bytes and the body is 700 bytes; at one byte per 100 ms the
  // body alone takes 70 s.
  const std::string headers =
      "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nX-Padding: " + std::string(700, 'p') +
      "\r\nContent-Length: 700\r\n\r\n";
  const std::string response = headers + std::string(700, 'b');
  HttpTestServer dripHeaders(HttpTestServer::Mode::Drip, response, 10);
  // dripHeaders gets an offset of 10, which falls inside the headers. dripBody gets headers.size()
  // + 10, which falls inside the body.
  HttpTestServer dripBody(HttpTestServer::Mode::Drip, response, headers.size() + 10);
  // Both at once: each fetch is bounded on its own.
  const auto start = std::chrono::steady_clock::now();
  auto headersFetch =
      std::async(std::launch::async, [&] { return host_->HttpGet(dripHeaders.Url("/h")); });
  auto bodyFetch =
      std::async(std::launch::async, [&] { return host_->HttpGet(dripBody.Url("/b")); });
  EXPECT_EQ(headersFetch.get(), "");
  EXPECT_EQ(bodyFetch.get(), "");
  // The deadline, with room for a slow machine; far below the drip's 70 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(kHttpDeadlineMs) + std::chrono::seconds(5));
}

TEST_F(HostServicesTest, HttpGetTakesASlowButTimelyServer) {
  const Bytes body(20, 'x');
  // A 20-byte body that arrives slowly but within the deadline is taken whole.
  HttpTestServer server(HttpTestServer::Mode::Drip, HttpTestServer::Response(200, body), 40, 20);
  EXPECT_EQ(host_->HttpGet(server.Url("/slow")), body);
}

TEST_F(HostServicesTest, HttpGetRefusesAnOversizedBody) {
  // One byte over 8 MiB, (8 << 20) + 1 = 8388609 bytes, gives an empty result even with status
  // 200.
  HttpTestServer server(HttpTestServer::Mode::Answer,
                        HttpTestServer::Response(200, Bytes((8u << 20) + 1, 'x')));
  EXPECT_EQ(host_->HttpGet(server.Url("/big")), "");
}

TEST_F(HostServicesTest, CreateNewForWritingNeverReplaces) {
  const HostText file = work_.Join("新.txt");
  {
    auto out = host_->CreateNewForWriting(file);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->Write("new", 3));
    ASSERT_TRUE(out->Close());
  }
  EXPECT_EQ(ReadTestFile(file), "new");
  // A second create on the same name gives nullptr, keeps the content and leaves an error message.
  EXPECT_EQ(host_->CreateNewForWriting(file), nullptr) << "a file is there";
  EXPECT_EQ(ReadTestFile(file), "new");
  EXPECT_FALSE(host_->LastErrorMessage().empty());
  EXPECT_EQ(host_->CreateNewForWriting(work_.path()), nullptr) << "a folder is there";
  EXPECT_EQ(host_->CreateNewForWriting(work_.Join("缺\\a.txt")), nullptr) << "makes no folders";
}

TEST_F(HostServicesTest, KindOfTellsFilesFoldersAndNothingApart) {
  const HostText file = work_.Join("模板.zip");
  WriteTestFile(file, "x");
  EXPECT_EQ(host_->KindOf(file), FileKind::File);
  EXPECT_EQ(host_->KindOf(work_.path()), FileKind::Directory);
  EXPECT_EQ(host_->KindOf(work_.Join("缺.zip")), FileKind::Missing);
  // An empty path counts as Missing.
  EXPECT_EQ(host_->KindOf(""), FileKind::Missing);
}

TEST_F(HostServicesTest, FreeSpaceOfAnExistingFolder) {
  // An existing folder reports a positive byte count, and a path under a missing folder gives
  // nullopt.
  const std::optional<std::uint64_t> free = host_->FreeSpaceAt(work_.path());
  ASSERT_TRUE(free);
  EXPECT_GT(*free, 0u);
  EXPECT_EQ(host_->FreeSpaceAt(work_.Join("缺\\更缺")), std::nullopt);
}

TEST_F(HostServicesTest, ListDirectoryGivesNamesKindsAndSizes) {
  const HostText folder = work_.Join("模板");
  ASSERT_TRUE(host_->MakeDirectory(folder));
  ASSERT_TRUE(host_->MakeDirectory(folder + "\\图纸"));
  WriteTestFile(folder + "\\说明.txt", "12345");
  const std::optional<std::vector<DirectoryEntry>> entries = host_->ListDirectory(folder);
  ASSERT_TRUE(entries);
  // Exactly two entries means the listing has none for the folder itself or its parent. Their
  // order is not assumed, so each entry is matched by name.
  ASSERT_EQ(entries->size(), 2u);
  for (const DirectoryEntry& entry : *entries) {
    EXPECT_TRUE(entry.lossless);
    if (entry.name == "图纸") {
      EXPECT_EQ(entry.kind, FileKind::Directory);
    } else {
      EXPECT_EQ(entry.name, "说明.txt");
      EXPECT_EQ(entry.kind, FileKind::File);
      EXPECT_EQ(entry.size, 5u);
    }
  }
  EXPECT_EQ(host_->ListDirectory(work_.Join("缺")), std::nullopt);
  // FileTimesOf gives a modified time for an existing file and none for a missing name.
  EXPECT_TRUE(host_->FileTimesOf(folder + "\\说明.txt").modified);
  EXPECT_FALSE(host_->FileTimesOf(work_.Join("缺")).modified);
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// Each thread sees the failure of its own last operation: the extraction
// writes files on a thread of its own while the window thread goes on.
TEST_F(HostServicesTest, LastErrorMessageIsThatOfTheCallingThread) {
  const HostText existing = work_.Join("已有");
  ASSERT_TRUE(host_->MakeDirectory(existing));
  // This thread fails because the folder already exists.
  EXPECT_FALSE(host_->MakeDirectory(existing));
  const HostText windowThreadMessage = host_->LastErrorMessage();

  HostText writerThreadMessage;
  // The writer fails for a different reason, a missing parent, so the two messages differ only if
  // each thread keeps its own.
  std::thread writer([&] {
    EXPECT_FALSE(host_->MakeDirectory(work_.Join("缺\\子")));
    writerThreadMessage = host_->LastErrorMessage();
  });
  // Joining before the message is compared orders the writer's assignment before the check.
  writer.join();

  EXPECT_NE(writerThreadMessage, windowThreadMessage);
  // The writer's failure leaves this thread's last message as it was.
  EXPECT_EQ(host_->LastErrorMessage(), windowThreadMessage);
}

TEST_F(HostServicesTest, FileStampIsTheSizeAndLastWriteTimeOfAFile) {
  const HostText file = work_.Join("台账.csv");
  const std::unique_ptr<WritableFile> writable = host_->CreateForWriting(file);
  ASSERT_TRUE(writable);
  ASSERT_TRUE(writable->Write("1234567", 7));
  // Only the modified time is set; the other times are left empty.
  FileTimes times;
  times.modified = 133485408000000000ULL;  // 2024-01-01 00:00:00 UTC
  ASSERT_TRUE(writable->SetTimes(times));
  ASSERT_TRUE(writable->Close());
  // The extra parentheses stop the comma in the braced FileStamp from splitting the macro's
  // arguments. The stamp is the 7 bytes written plus the modified time set before Close.
  EXPECT_EQ(host_->FileStampOf(file), (FileStamp{7, *times.modified}));
  EXPECT_EQ(host_->FileStampOf(file), (FileStamp{7, *host_->FileTimesOf(file).modified}));

  // Rewriting through the test helper gives a size of 3 and a write time different from the one
  // set.
  WriteTestFile(file, "123");
  const std::optional<FileStamp> rewritten = host_->FileStampOf(file);
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(rewritten->size, 3u);
  EXPECT_NE(rewritten->modified, *times.modified);

  // A folder, a missing name and an empty path all have no stamp.
  EXPECT_EQ(host_->FileStampOf(work_.path()), std::nullopt);  // a folder
  EXPECT_EQ(host_->FileStampOf(work_.Join("缺")), std::nullopt);
  EXPECT_EQ(host_->FileStampOf(""), std::nullopt);
}

}  // namespace
}  // namespace tarnwick
