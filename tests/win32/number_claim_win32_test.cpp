// Claiming a number while another program has the register open as Excel
// does (letting others read, not write), or while it is read-only.
#include <windows.h>
#include <gtest/gtest.h>

#include "core/naming/name_check.h"
#include "core/numbers/number_claim.h"
#include "host/code_page.h"
#include "host/win32/win32_handles.h"
#include "host/win32/win32_host.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using testing::TempDir;

NumberClaimRequest RequestIn(const TempDir& out) {
  NumberClaimRequest request;
  request.outputDirectory = out.path();
  request.series = SeriesOf(kDefaultNumberFormat, DeriveDateValues({2026, 4, 1}));
  request.folderNameOf = [](const Text& number) { return number + " 某项目"; };
  request.nameProblem = [](const Text& name) { return NameComponentProblem(name); };
  request.rowOf = [](const Text& number, const Text& folderName) {
    RegisterRow row;
    row.number = number;
    row.folderName = folderName;
    return row;
  };
  request.timeoutMilliseconds = 400;
  return request;
}

TEST(NumberClaimWin32Test, ARegisterOpenInExcelIsRefusedAfterTheWait) {
  TempDir out;
  Win32Host host;
  const HostText path = out.Join(kRegisterFileName);
  UniqueHandle excel(CreateFileW(WideFromCp936(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
  ASSERT_TRUE(excel.valid());
  const ULONGLONG start = GetTickCount64();
  const NumberClaim claim = ClaimNumberAndFolder(host, RequestIn(out));
  EXPECT_GE(GetTickCount64() - start, 390u);
  EXPECT_EQ(claim.status, ClaimStatus::RegisterRefused);
  EXPECT_NE(claim.message.find(path), Text::npos) << Utf8FromCp936(claim.message);
  EXPECT_NE(claim.message.find("Excel"), Text::npos) << Utf8FromCp936(claim.message);
  EXPECT_FALSE(host.FileExists(out.Join("2026-001 某项目")));

  excel.Reset();
  EXPECT_EQ(ClaimNumberAndFolder(host, RequestIn(out)).status, ClaimStatus::Created);
}

// Also where the process could write anyway (root under Wine).
TEST(NumberClaimWin32Test, AReadOnlyRegisterIsRefusedAtOnce) {
  TempDir out;
  Win32Host host;
  const HostText path = out.Join(kRegisterFileName);
  testing::WriteTestFile(path, "");
  ASSERT_TRUE(SetFileAttributesW(WideFromCp936(path).c_str(), FILE_ATTRIBUTE_READONLY));
  const NumberClaim claim = ClaimNumberAndFolder(host, RequestIn(out));
  EXPECT_EQ(claim.status, ClaimStatus::RegisterRefused);
  EXPECT_NE(claim.message.find("不能写入"), Text::npos) << Utf8FromCp936(claim.message);
  EXPECT_FALSE(host.FileExists(out.Join("2026-001 某项目")));
  SetFileAttributesW(WideFromCp936(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Readers are not kept out while a claim holds the lock: the name line of
// another workstation, or Excel, can still read the register.
TEST(NumberClaimWin32Test, TheLockLeavesTheContentReadable) {
  TempDir out;
  Win32Host host;
  const HostText path = out.Join(kRegisterFileName);
  testing::WriteTestFile(path, "项目编号\r\n2026-007\r\n");
  LockedAppendResult held = host.OpenLockedForAppending(path, 1000);
  ASSERT_TRUE(held.file);
  EXPECT_EQ(host.ReadFileBytes(path), std::optional<Bytes>("项目编号\r\n2026-007\r\n"));
  EXPECT_EQ(host.OpenLockedForAppending(path, 100).problem, SharedFileProblem::Locked);
}

}  // namespace
}  // namespace tarnwick
