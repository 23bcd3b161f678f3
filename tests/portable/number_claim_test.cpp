/*
 * Tests ClaimNumberAndFolder together with NextNumberIn and HoldsNumber. ClaimNumberAndFolder
 * takes the next number of a series, or a number it is given, makes the project folder named for
 * it in the output directory, and appends the project's row to the register there. Every test
 * starts from the fixture's Request, so the date is fixed at 2026-04-01, folder names are the
 * number followed by 某项目, and names are checked by NameComponentProblem. Results are read back
 * from the register's rows and from the host's view of the folders. The cases cover counting on
 * from both register and folders, refusals that leave nothing made, a register locked by a
 * concurrent claim, and a number given by the caller.
 */
#include "core/numbers/number_claim.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>

#include "core/naming/name_check.h"
#include "host/code_page.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using testing::ReadTestFile;
using testing::TempDir;
using testing::WriteTestFile;

// documents_ is declared before host_ because members are built in declaration order and host_ is
// made from documents_'s path; out_ is the output directory every claim writes into.
class NumberClaimTest : public ::testing::Test {
 protected:
  // Passing std::nullopt leaves series unset, which is how the tests ask for a claim with no
  // number; any other format becomes a series for the fixed date, so the default format gives
  // 2026-001, 2026-002 and so on.
  NumberClaimRequest Request(std::optional<Text> format = Text(kDefaultNumberFormat)) {
    NumberClaimRequest request;
    request.outputDirectory = out_.path();
    if (format) request.series = SeriesOf(*format, DeriveDateValues({2026, 4, 1}));
    // An empty number names the folder plain 某项目; otherwise the number leads, as in 2026-001 某项目.
    request.folderNameOf = [](const Text& number) {
      return number.empty() ? Text("某项目") : number + " 某项目";
    };
    request.nameProblem = [](const Text& name) { return NameComponentProblem(name); };
    // The row carries the number and the folder name, which the tests read back as the first and
    // second columns of each row.
    request.rowOf = [](const Text& number, const Text& folderName) {
      RegisterRow row;
      row.number = number;
      row.folderName = folderName;
      row.projectName = "某项目";
      return row;
    };
    return request;
  }
  // The rows leave out the register's header: a file holding a header and one user row, plus one
  // claimed row, reads back as two rows.
  std::vector<std::vector<Text>> RegisterRows() {
    return ReadRegister(ReadTestFile(out_.Join(kRegisterFileName))).rows;
  }
  bool Exists(const Text& name) { return host_->FileExists(out_.Join(name)); }

  TempDir out_;
  TempDir documents_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), documents_.path());
};

TEST_F(NumberClaimTest, TheFirstProjectOfAFolderGetsNumberOneAndTheRegisterItsRow) {
  const NumberClaim claim = ClaimNumberAndFolder(*host_, Request());
  ASSERT_EQ(claim.status, ClaimStatus::Created) << Utf8FromCp936(claim.message);
  EXPECT_EQ(claim.number, "2026-001");
  EXPECT_EQ(claim.folderPath, out_.JoinNatively("2026-001 某项目"));
  EXPECT_TRUE(host_->IsDirectory(claim.folderPath));
  EXPECT_TRUE(claim.rowWritten);
  const auto rows = RegisterRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "2026-001");
  // The register is written as UTF-8 with a byte order mark.
  EXPECT_TRUE(ReadTestFile(out_.Join(kRegisterFileName)).starts_with("\xEF\xBB\xBF"));

  // The second claim counts on from the first one's row and folder.
  EXPECT_EQ(ClaimNumberAndFolder(*host_, Request()).number, "2026-002");
  EXPECT_EQ(RegisterRows().size(), 2u);
}

TEST_F(NumberClaimTest, CountsOnFromTheRegisterAndTheFoldersOfItsSeries) {
  // A number whose folder was deleted is still taken by its row; a folder
  // made by a run that ended before its row still takes its number.
  WriteTestFile(out_.Join(kRegisterFileName),
                "项目编号,文件夹名称\r\n2026-020,2026-020 已删除的项目\r\n");
  ASSERT_TRUE(host_->MakeDirectory(out_.Join("2026-015 旧项目")));
  ASSERT_TRUE(host_->MakeDirectory(out_.Join("2025-099 去年的项目")));
  ASSERT_TRUE(host_->MakeDirectory(out_.Join("2612BJ 2026-021")));
  ASSERT_TRUE(host_->MakeDirectory(out_.Join("X2026-0500")));
  // Register row 020 and folder 2026-015 count; 2025-099 belongs to another year's series;
  // 2026-021 counts even though other text comes before it; and in X2026-0500 a digit follows
  // 2026-050, so nothing is read there. The highest is 21, so the next is 22.
  EXPECT_EQ(NextNumberIn(*host_, out_.path(), *Request().series), 22u);

  const NumberClaim claim = ClaimNumberAndFolder(*host_, Request());
  EXPECT_EQ(claim.number, "2026-022");
  const auto rows = RegisterRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "2026-022");
  // The user's row is kept as it was, and ours follows on a line of its own.
  EXPECT_TRUE(ReadTestFile(out_.Join(kRegisterFileName))
                  .starts_with("项目编号,文件夹名称\r\n2026-020,2026-020 已删除的项目\r\n"));
}

TEST_F(NumberClaimTest, ANameTakenWithoutItsNumberReadableIsSteppedOver) {
  // A digit touching the number hides it from the scan; the folder is
  // there all the same, so the claim takes the next number.
  NumberClaimRequest request = Request();
  request.folderNameOf = [](const Text& number) { return "1" + number; };
  // This is the folder the request would name for 2026-001, made beforehand.
  ASSERT_TRUE(host_->MakeDirectory(out_.Join("12026-001")));
  const NumberClaim claim = ClaimNumberAndFolder(*host_, request);
  EXPECT_EQ(claim.status, ClaimStatus::Created);
  EXPECT_EQ(claim.number, "2026-002");
}

TEST_F(NumberClaimTest, WithoutANumberTheRowIsWrittenOnlyWhenAskedAndOnlyForANewFolder) {
  NumberClaimRequest request = Request(std::nullopt);
  request.writeRow = false;
  // With writeRow false the folder is made, but no register file appears.
  EXPECT_EQ(ClaimNumberAndFolder(*host_, request).status, ClaimStatus::Created);
  EXPECT_FALSE(Exists(kRegisterFileName));

  request.writeRow = true;
  // The same name again: the folder exists, so no row is added even though writeRow is now true.
  const NumberClaim existing = ClaimNumberAndFolder(*host_, request);
  EXPECT_EQ(existing.status, ClaimStatus::FolderExisted);
  EXPECT_TRUE(RegisterRows().empty());

  request.folderNameOf = [](const Text&) { return Text("另一个项目"); };
  const NumberClaim claim = ClaimNumberAndFolder(*host_, request);
  EXPECT_EQ(claim.status, ClaimStatus::Created);
  const auto rows = RegisterRows();
  ASSERT_EQ(rows.size(), 1u);
  // With no series the number column stays empty.
  EXPECT_EQ(rows[0][0], "");
  EXPECT_EQ(rows[0][1], "另一个项目");
}

TEST_F(NumberClaimTest, ANameThatCannotBeUsedMakesNothing) {
  NumberClaimRequest request = Request();
  request.folderNameOf = [](const Text& number) { return number + " 某项目."; };
  const NumberClaim claim = ClaimNumberAndFolder(*host_, request);
  // The name ending in a dot is refused with a message, and neither a folder nor a register row is
  // made.
  EXPECT_EQ(claim.status, ClaimStatus::NameRefused);
  EXPECT_FALSE(claim.message.empty());
  EXPECT_FALSE(Exists("2026-001 某项目."));
  EXPECT_TRUE(RegisterRows().empty());
}

TEST_F(NumberClaimTest, ARegisterLockedByAnotherClaimRefusesAfterTheWaitAndMakesNothing) {
  // This thread holds the register open for appending under its lock. The claim on the other
  // thread waits 300 ms for it, then gives up with RegisterRefused, and its message names the
  // register's native path and the lock.
  LockedAppendResult held = host_->OpenLockedForAppending(out_.Join(kRegisterFileName), 1000);
  ASSERT_TRUE(held.file);
  NumberClaim claim;
  std::thread other([&] {
    NumberClaimRequest request = Request();
    request.timeoutMilliseconds = 300;
    claim = ClaimNumberAndFolder(*host_, request);
  });
  other.join();
  EXPECT_EQ(claim.status, ClaimStatus::RegisterRefused);
  EXPECT_NE(claim.message.find(out_.JoinNatively(kRegisterFileName)), Text::npos)
      << Utf8FromCp936(claim.message);
  EXPECT_NE(claim.message.find("锁定"), Text::npos) << Utf8FromCp936(claim.message);
  EXPECT_FALSE(Exists("2026-001 某项目"));

  // Releasing the held file frees the register, so the next claim gets through.
  held.file.reset();
  EXPECT_EQ(ClaimNumberAndFolder(*host_, Request()).status, ClaimStatus::Created);
}

TEST_F(NumberClaimTest, TheRegisterCannotBeAFolder) {
  // A folder where the register should be is refused before the project folder is made.
  ASSERT_TRUE(host_->MakeDirectory(out_.Join(kRegisterFileName)));
  const NumberClaim claim = ClaimNumberAndFolder(*host_, Request());
  EXPECT_EQ(claim.status, ClaimStatus::RegisterRefused);
  EXPECT_FALSE(Exists("2026-001 某项目"));
}

TEST(HoldsNumber, OnlyWhereNoDigitTouchesIt) {
  // A match counts only when no digit stands right before or after it; letters may touch it, as in
  // XB1-19007. So 2019-0071 and 12019-007 do not hold 2019-007, and the empty text and the empty
  // number both give false.
  const std::vector<std::tuple<Text, Text, bool>> cases = {{"2019-007 某项目", "2019-007", true},
                                                           {"旧 2019-007", "2019-007", true},
                                                           {"2019-0071 某项目", "2019-007", false},
                                                           {"12019-007", "2019-007", false},
                                                           {"B1-19007", "B1-19007", true},
                                                           {"XB1-19007", "B1-19007", true},
                                                           {"2019-008 某项目", "2019-007", false},
                                                           {"", "2019-007", false},
                                                           {"2019-007", "", false}};
  for (const auto& [text, number, holds] : cases) {
    EXPECT_EQ(HoldsNumber(text, number), holds) << text << " / " << number;
  }
}

TEST_F(NumberClaimTest, AGivenNumberIsTakenOnlyWhenNoOtherProjectHoldsIt) {
  NumberClaimRequest request = Request();
  request.givenNumber = "2019-007";
  RegisterRow noted;
  noted.number = "2019-007";
  noted.folderName = "2019-007 别的项目";
  // The register starts with a single row that gives 2019-007 to another project's folder.
  WriteTestFile(out_.Join(kRegisterFileName), RegisterAppendBytes("", noted));
  NumberClaim claim = ClaimNumberAndFolder(*host_, request);
  // 2019-007 is refused with NumberTaken, the message names the folder that holds it, and nothing
  // is made.
  EXPECT_EQ(claim.status, ClaimStatus::NumberTaken);
  EXPECT_NE(claim.message.find("2019-007 别的项目"), Text::npos) << Utf8FromCp936(claim.message);
  EXPECT_FALSE(Exists("2019-007 某项目"));

  request.givenNumber = "2019-008";
  claim = ClaimNumberAndFolder(*host_, request);
  ASSERT_EQ(claim.status, ClaimStatus::Created) << Utf8FromCp936(claim.message);
  EXPECT_EQ(claim.folderName, "2019-008 某项目");
  // 2019-008 is free: its folder is made and a second row is appended.
  EXPECT_EQ(RegisterRows().size(), 2u);
  // Its own folder, there already, is the same project: no second row.
  EXPECT_EQ(ClaimNumberAndFolder(*host_, request).status, ClaimStatus::FolderExisted);
  EXPECT_EQ(RegisterRows().size(), 2u);
}

}  // namespace
}  // namespace tarnwick
