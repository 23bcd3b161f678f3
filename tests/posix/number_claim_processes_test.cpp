// Claiming numbers from several processes at once: every number goes to
// one project, every row is whole, also when a claimer is killed at any
// moment; and a lock of either POSIX kind held by another program keeps a
// claim waiting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "core/naming/name_check.h"
#include "core/numbers/number_claim.h"
#include "host/code_page.h"
#include "host/posix/posix_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using testing::ReadTestFile;
using testing::TempDir;

class NumberClaimProcessesTest : public ::testing::Test {
 protected:
  NumberClaimRequest Request(const Text& who) {
    NumberClaimRequest request;
    request.outputDirectory = out_.path();
    request.series = SeriesOf(kDefaultNumberFormat, DeriveDateValues({2026, 4, 1}));
    request.folderNameOf = [who](const Text& number) { return number + " " + who; };
    request.nameProblem = [](const Text& name) { return NameComponentProblem(name); };
    request.rowOf = [who](const Text& number, const Text& folderName) {
      RegisterRow row;
      row.number = number;
      row.folderName = folderName;
      row.projectName = who;
      row.customCharacters = "逗号,引号\"和\r\n换行";  // a row that only parses whole
      return row;
    };
    return request;
  }

  // Forks a child that claims `count` numbers (or without end when count
  // is 0) and ends with 0 when every claim made its folder and row.
  pid_t StartClaimer(const Text& who, int count) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    PosixHost host;
    for (int i = 0; count == 0 || i < count; ++i) {
      const NumberClaim claim = ClaimNumberAndFolder(host, Request(who));
      if (claim.status != ClaimStatus::Created || !claim.rowWritten) ::_exit(1);
    }
    ::_exit(0);
  }

  static int ExitOf(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The numbers of the register's rows, each checked whole.
  std::vector<std::uint64_t> RegisterNumbers() {
    const NumberSeries series = *Request("").series;
    std::vector<std::uint64_t> numbers;
    for (const std::vector<Text>& row :
         ReadRegister(ReadTestFile(out_.Join(kRegisterFileName))).rows) {
      EXPECT_EQ(row.size(), static_cast<std::size_t>(kRegisterColumnCount));
      EXPECT_EQ(row[7], "逗号,引号\"和\r\n换行");
      const std::vector<FoundNumber> found = NumbersIn(row[0], series);
      EXPECT_EQ(found.size(), 1u) << Utf8FromCp936(row[0]);
      if (!found.empty()) numbers.push_back(found[0].number);
    }
    return numbers;
  }

  // The number of every project folder, by the claimer that made it.
  std::multimap<std::uint64_t, std::string> FolderNumbers() {
    std::multimap<std::uint64_t, std::string> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(out_.fsPath())) {
      if (!entry.is_directory()) continue;
      const std::string name = entry.path().filename().string();
      // Names on disk are UTF-8; the claimers' names here are code page 936.
      numbers.emplace(std::stoull(name.substr(5, name.find(' ') - 5)),
                      Cp936FromUtf8(name.substr(name.find(' ') + 1)));
    }
    return numbers;
  }

  TempDir out_;
};

TEST_F(NumberClaimProcessesTest, TwoProcessesClaimingFiftyEachGetOneToAHundred) {
  const pid_t first = StartClaimer("甲", 50);
  const pid_t second = StartClaimer("乙", 50);
  EXPECT_EQ(ExitOf(first), 0);
  EXPECT_EQ(ExitOf(second), 0);

  std::vector<std::uint64_t> numbers = RegisterNumbers();
  std::sort(numbers.begin(), numbers.end());
  std::vector<std::uint64_t> expected(100);
  for (std::uint64_t i = 0; i < 100; ++i) expected[i] = i + 1;
  EXPECT_EQ(numbers, expected);
  const auto folders = FolderNumbers();
  EXPECT_EQ(folders.size(), 100u);
  for (std::uint64_t number = 1; number <= 100; ++number) EXPECT_EQ(folders.count(number), 1u);
}

TEST_F(NumberClaimProcessesTest, AClaimerKilledAtAnyMomentNeverCausesANumberTwice) {
  const pid_t first = StartClaimer("甲", 50);
  const pid_t second = StartClaimer("乙", 50);
  std::mt19937 random(20260401);
  std::uniform_int_distribution<int> pause(0, 40);
  int kills = 0;
  while (true) {
    int status = 0;
    const bool running =
        ::waitpid(first, &status, WNOHANG) == 0 || ::waitpid(second, &status, WNOHANG) == 0;
    if (!running || kills >= 40) break;
    const pid_t victim = StartClaimer("丙", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    ::kill(victim, SIGKILL);
    ::waitpid(victim, nullptr, 0);
    ++kills;
  }
  // waitpid above may have reaped them already; the folders and rows tell.
  ::waitpid(first, nullptr, 0);
  ::waitpid(second, nullptr, 0);

  const auto folders = FolderNumbers();
  std::size_t ours = 0;
  for (const auto& [number, who] : folders) {
    EXPECT_EQ(folders.count(number), 1u) << number;
    if (who != "丙") ++ours;
  }
  EXPECT_EQ(ours, 100u);
  // Every row is whole and names a folder of its number; a killed claimer
  // may have left a folder without its row, never a row without a folder.
  const std::vector<std::uint64_t> numbers = RegisterNumbers();
  const std::set<std::uint64_t> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), numbers.size());
  EXPECT_GE(numbers.size(), 100u);
  for (const std::uint64_t number : numbers) EXPECT_EQ(folders.count(number), 1u) << number;
  EXPECT_GT(kills, 0);
}

struct HolderCase {
  const char* name;
  bool flockLock;  // true: flock; false: fcntl
};

class NumberClaimForeignLockTest : public NumberClaimProcessesTest,
                                   public ::testing::WithParamInterface<HolderCase> {};

// Another program holding the register with either kind of lock keeps the
// claim out until its time is up; nothing is made.
TEST_P(NumberClaimForeignLockTest, RefusedAfterTheWaitNamingTheFile) {
  const NativePath path = NativePathOf(out_.Join(kRegisterFileName));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
    bool locked = false;
    if (GetParam().flockLock) {
      locked = ::flock(descriptor, LOCK_EX) == 0;
    } else {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      locked = ::fcntl(descriptor, F_SETLKW, &lock) == 0;
    }
    const char answer = locked ? '1' : '0';
    (void)!::write(ready[1], &answer, 1);
    ::pause();
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, '1');

  PosixHost host;
  NumberClaimRequest request = Request("甲");
  request.timeoutMilliseconds = 400;
  const auto start = std::chrono::steady_clock::now();
  const NumberClaim claim = ClaimNumberAndFolder(host, request);
  const auto waited = std::chrono::steady_clock::now() - start;
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);

  EXPECT_EQ(claim.status, ClaimStatus::RegisterRefused);
  EXPECT_NE(claim.message.find(out_.JoinNatively(kRegisterFileName)), Text::npos);
  EXPECT_NE(claim.message.find("锁定"), Text::npos) << Utf8FromCp936(claim.message);
  EXPECT_GE(waited, std::chrono::milliseconds(400));
  EXPECT_FALSE(host.FileExists(out_.Join("2026-001 甲")));

  // The holder is gone, and so is its lock.
  EXPECT_EQ(ClaimNumberAndFolder(host, Request("甲")).status, ClaimStatus::Created);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NumberClaimForeignLockTest,
                         ::testing::Values(HolderCase{"Flock", true}, HolderCase{"Fcntl", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumberClaimProcessesTest, AReadOnlyRegisterIsRefusedAtOnce) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  const HostText path = out_.Join(kRegisterFileName);
  testing::WriteTestFile(path, "");
  std::filesystem::permissions(testing::FsPath(path), std::filesystem::perms::owner_read);
  PosixHost host;
  const NumberClaim claim = ClaimNumberAndFolder(host, Request("甲"));
  EXPECT_EQ(claim.status, ClaimStatus::RegisterRefused);
  EXPECT_NE(claim.message.find("不能写入"), Text::npos) << Utf8FromCp936(claim.message);
  EXPECT_FALSE(host.FileExists(out_.Join("2026-001 甲")));
}

}  // namespace
}  // namespace tarnwick
