/*
 * Tests RegisterCache. Its ReadingOf gives a shared reading of a register file and reads the
 * file's bytes again only when the host's stamp for the file changes or is missing. The fixture
 * writes registers with chosen last-write times through the real host. A RecordingHost wrapped
 * around that host counts the ReadFileBytes and FileStampOf calls of each lookup, so a test can
 * tell a kept reading from a fresh one. Highest reduces a reading to the top sequence number of
 * one fixed series, which shows which contents of the file the reading came from.
 */
#include "core/numbers/register_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "core/numbers/project_register.h"
#include "core/text/csv_records.h"
#include "host/code_page.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using testing::TempDir;

// 2024-01-01 00:00:00 UTC as a Windows file time, and one second.
constexpr std::uint64_t kNewYear2024 = 133485408000000000ULL;
// File times count 100-nanosecond units, so one second is ten million of them.
constexpr std::uint64_t kSecond = 10000000ULL;

// Builds a UTF-8 register with its mark: a header, then for each number a row whose folder name is
// the number, a space and a project name, each row ending in CRLF. The literals are code page 936
// text, converted as a whole. Numbers of equal length give files of equal size, so {"2026-001",
// "2026-002"} and {"2026-001", "2026-009"} differ in content only, which the same-size cases rely
// on.
Text RegisterWith(std::initializer_list<const char*> numbers) {
  Text text = "项目编号,文件夹名称\r\n";
  for (const char* number : numbers) text += Text(number) + "," + number + " 某项目\r\n";
  return Text(kUtf8Mark) + Utf8FromCp936(text);
}

class RegisterCacheTest : public ::testing::Test {
 public:
  // The file's bytes with the last-write time given, so that two writes
  // never share a time by chance.
  void Write(const Bytes& bytes, std::uint64_t modified, const HostText& path = {}) {
    // An empty path means the fixture's register. Writing goes through real_, so the recording
    // host counts no call made while a file is prepared.
    const std::unique_ptr<WritableFile> file = real_->CreateForWriting(path.empty() ? path_ : path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write(bytes.data(), bytes.size()));
    FileTimes times;
    times.modified = modified;
    // The time is set by hand so that a case can give a stamp later than, equal to or earlier than
    // the kept one.
    ASSERT_TRUE(file->SetTimes(times));
    ASSERT_TRUE(file->Close());
  }
  void Delete() { ASSERT_TRUE(real_->DeleteFileAt(path_)); }

 protected:
  // Feeds every number of the reading to a HighestNumber for the year-dash-three-digit series in
  // 2026, so rows 2026-001 and 2026-009 give 9, and a reading without rows gives 0.
  std::uint64_t Highest(const std::shared_ptr<const RegisterCells>& cells) const {
    HighestNumber highest(*SeriesOf("{年年年年}-{序号3}", DeriveDateValues({2026, 4, 1})));
    cells->AddNumbers(highest);
    return highest.Value();
  }
  // Only lookups through host_ are counted; those made through real_ directly, as in the thread
  // test, are not.
  std::size_t Reads() const { return host_.CallsOf({"ReadFileBytes"}).size(); }

  // Members are built in this order: the folder, then the register path in it, then the real host
  // rooted there, then the recording host that wraps real_ and so must come after it.
  TempDir work_;
  HostText path_ = work_.Join(kRegisterFileName);
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(work_.path(), work_.path());
  testing::RecordingHost host_{*real_};
  RegisterCache cache_;
};

TEST_F(RegisterCacheTest, KeepsTheReadingWhileTheFileIsUnchanged) {
  Write(RegisterWith({"2026-001", "2026-002"}), kNewYear2024);
  const auto first = cache_.ReadingOf(host_, path_);
  const auto second = cache_.ReadingOf(host_, path_);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Highest(second), 2u);
  EXPECT_EQ(Reads(), 1u);
  // The stamp is asked on each lookup, the bytes only on the first.
  EXPECT_EQ(host_.CallsOf({"FileStampOf"}).size(), 2u);
}

// One change to the register after a first reading: change alters the file through the fixture,
// and highest is the top number expected afterwards, 0 for a file that is gone.
struct ChangeCase {
  const char* name;
  std::function<void(RegisterCacheTest&)> change;
  std::uint64_t highest;
};

class RegisterCacheChangeTest : public RegisterCacheTest,
                                public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RegisterCacheChangeTest, ReadsAChangedFileAgain) {
  Write(RegisterWith({"2026-001", "2026-002"}), kNewYear2024);
  ASSERT_EQ(Highest(cache_.ReadingOf(host_, path_)), 2u);
  GetParam().change(*this);
  EXPECT_EQ(Highest(cache_.ReadingOf(host_, path_)), GetParam().highest);
  EXPECT_EQ(Reads(), 2u);
  // And keeps the new reading.
  cache_.ReadingOf(host_, path_);
  // A present file's new reading is kept, so the third lookup reads nothing. A deleted file gives
  // an empty reading that is not kept, so it is read a third time.
  EXPECT_EQ(Reads(), GetParam().highest == 0 ? 3u : 2u) << "a missing file is not kept";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RegisterCacheChangeTest,
    ::testing::Values(
        ChangeCase{"ARowAppendedNewSizeSameTime",
                   [](RegisterCacheTest& test) {
                     // Same time but one row more, so only the size tells the change.
                     test.Write(RegisterWith({"2026-001", "2026-002", "2026-003"}), kNewYear2024);
                   },
                   3},
        ChangeCase{"SameSizeNewTime",
                   [](RegisterCacheTest& test) {
                     // Same length, so only the later time tells the change.
                     test.Write(RegisterWith({"2026-001", "2026-009"}), kNewYear2024 + kSecond);
                   },
                   9},
        ChangeCase{"SameSizeEarlierTime",
                   [](RegisterCacheTest& test) {
                     // A time one second before the kept one still counts, so the stamp is
                     // compared for difference, not for being newer.
                     test.Write(RegisterWith({"2026-001", "2026-008"}), kNewYear2024 - kSecond);
                   },
                   8},
        ChangeCase{"Deleted", [](RegisterCacheTest& test) { test.Delete(); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file gives a reading with no rows. Because that reading is not kept, the file written
// afterwards is read at the next lookup.
TEST_F(RegisterCacheTest, AMissingRegisterIsEmptyUntilItIsThere) {
  EXPECT_EQ(cache_.ReadingOf(host_, path_)->RowCount(), 0u);
  Write(RegisterWith({"2026-004"}), kNewYear2024);
  EXPECT_EQ(Highest(cache_.ReadingOf(host_, path_)), 4u);
}

// A host that cannot tell a file's size and time: nothing is kept.
class StamplessHost : public testing::ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  // Gives no stamp for any file, whatever its state.
  std::optional<FileStamp> FileStampOf(const HostText&) override { return std::nullopt; }
};

TEST_F(RegisterCacheTest, WithoutStampsEveryLookReads) {
  Write(RegisterWith({"2026-001"}), kNewYear2024);
  StamplessHost stampless(host_);
  cache_.ReadingOf(stampless, path_);
  // The second file has the same size and time as the first, so only the missing stamp can make
  // the next lookup read it again.
  Write(RegisterWith({"2026-005"}), kNewYear2024);
  EXPECT_EQ(Highest(cache_.ReadingOf(stampless, path_)), 5u);
  EXPECT_EQ(Reads(), 2u);
}

TEST_F(RegisterCacheTest, KeepsTheRegistersUsedLast) {
  std::vector<HostText> paths;
  // Writes one register more than the cache keeps, each in its own numbered folder and each read
  // once.
  for (std::size_t i = 0; i <= kKeptRegisters; ++i) {
    const HostText folder = work_.Join(NumberToText(static_cast<std::int64_t>(i)));
    ASSERT_TRUE(real_->MakeDirectory(folder));
    paths.push_back(folder + "\\" + kRegisterFileName);
    Write(RegisterWith({"2026-001"}), kNewYear2024, paths.back());
    cache_.ReadingOf(host_, paths.back());
  }
  ASSERT_EQ(Reads(), kKeptRegisters + 1);
  // The last one added is still kept, so there is no read.
  cache_.ReadingOf(host_, paths.back());  // kept
  EXPECT_EQ(Reads(), kKeptRegisters + 1);
  // The first one was pushed out when the last was added, so it is read again.
  cache_.ReadingOf(host_, paths.front());  // the one used longest ago went
  EXPECT_EQ(Reads(), kKeptRegisters + 2);
}

// The name line's worker and the window's thread may look at once while
// claims append rows: each look gives a reading of some state of the file
// (on Windows none while a claim holds the file's lock), and once the
// claims are over, the last one.
TEST_F(RegisterCacheTest, ThreadsLookWhileRowsAreAppended) {
  Write(RegisterWith({"2026-001"}), kNewYear2024);
  std::atomic<bool> done{false};
  // Shared by the reader threads and the main thread, hence atomic.
  std::atomic<int> looks{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&] {
      while (!done) {
        // Readers go through real_, so their reads are not recorded. The bound is the last number
        // appended.
        EXPECT_LE(Highest(cache_.ReadingOf(*real_, path_)), 21u);
        ++looks;
      }
    });
  }
  for (int i = 2; i <= 21; ++i) {
    const LockedAppendResult locked = real_->OpenLockedForAppending(path_, 10000);
    // NumberToText(i + 100).substr(1) gives two digits: 2 becomes "102" and then "02", so the
    // number is 2026-002, and 21 gives 2026-021. The row is converted to UTF-8 like the rest of
    // the file and appended without a mark.
    const Text row = "2026-0" + NumberToText(i + 100).substr(1) + " 乙,乙\r\n";
    EXPECT_TRUE(locked.file && locked.file->Append(Utf8FromCp936(row))) << i;
  }
  while (looks < 20) std::this_thread::yield();
  done = true;
  for (std::thread& thread : threads) thread.join();
  // With the appends over, a new lookup gives the final state.
  EXPECT_EQ(Highest(cache_.ReadingOf(*real_, path_)), 21u);
}

}  // namespace
}  // namespace tarnwick
