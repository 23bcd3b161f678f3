// Template fills on Windows: a device name as the template, and a folder
// template holding a junction and a symbolic link.
#include <windows.h>
#include <gtest/gtest.h>
#include <winioctl.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/templates/template_fill.h"
#include "host/code_page.h"
#include "host/win32/reparse_points.h"
#include "host/win32/win32_host.h"
#include "tests/support/folder_tree.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using testing::FsPath;
using testing::TempDir;
using testing::TreeOf;
using testing::WriteTestFile;

TEST(TemplateFillWin32Test, ADeviceAsTheTemplateIsRefusedWithoutReadingIt) {
  TempDir work;
  Win32Host host;
  EXPECT_EQ(host.KindOf("NUL"), FileKind::Other);
  EXPECT_EQ(FillFromTemplate(host, "NUL", work.Join("项目"), {}).status,
            TemplateFillStatus::TemplateNotAFile);
  EXPECT_EQ(TreeOf(work.fsPath()), std::set<Text>{});
  EXPECT_TRUE(host.NamesIgnoreCase(work.path()));
}

bool IsReparsePoint(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Turns the empty folder `junction` into a junction to `target`, as
// "mklink /J" does.
bool MakeJunction(const std::wstring& junction, const std::wstring& target) {
  if (!CreateDirectoryW(junction.c_str(), nullptr)) return false;
  const HANDLE handle =
      CreateFileW(junction.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const std::wstring substitute = L"\\??\\" + target;
  const auto nameBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  // Tag, data length, reserved; then the mount point's offsets and lengths
  // of its substitute and print names, then both names, each ending in a
  // zero (the print name is empty).
  std::vector<char> buffer(16 + nameBytes + 2 * sizeof(wchar_t), 0);
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  const auto dataLength = static_cast<WORD>(buffer.size() - 8);
  const WORD offsets[4] = {0, nameBytes, static_cast<WORD>(nameBytes + sizeof(wchar_t)), 0};
  std::memcpy(buffer.data(), &tag, 4);
  std::memcpy(buffer.data() + 4, &dataLength, 2);
  std::memcpy(buffer.data() + 8, offsets, sizeof offsets);
  std::memcpy(buffer.data() + 16, substitute.c_str(), nameBytes);
  DWORD returned = 0;
  const BOOL set =
      DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                      static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
  CloseHandle(handle);
  if (set && IsReparsePoint(junction)) return true;
  RemoveDirectoryW(junction.c_str());
  return false;
}

// Wine 8 can make neither (setting a reparse point fails as unsupported,
// CreateSymbolicLinkW makes nothing), but it shows a Unix symbolic link to
// a folder as a reparse point, and it starts Unix programs: "ln -s", run in
// `folder`, makes one. False on Windows.
bool MakeLinkUnderWine(const HostText& folder, const std::wstring& name,
                       const std::wstring& target) {
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) return false;
  std::wstring commandLine = L"Z:\\bin\\ln -s " + target + L" " + name;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const std::wstring directory = WideFromCp936(folder);
  if (!CreateProcessW(L"Z:\\bin\\ln", commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, directory.c_str(), &startup, &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Wine may report a Unix program ended before it has run: look for the
  // link for up to ten seconds.
  const std::wstring link = directory + L"\\" + name;
  for (int tries = 0; tries < 100 && !IsReparsePoint(link); ++tries) Sleep(100);
  return IsReparsePoint(link);
}

// Junctions and symbolic links in a folder template are reparse points:
// the copy never follows them. Under Wine, which makes neither, a Unix
// link to a folder stands in for them.
TEST(TemplateFillWin32Test, JunctionsAndSymbolicLinksInAFolderTemplateAreNotFollowed) {
  TempDir work;
  Win32Host host;
  const HostText folder = work.Join("模板");
  std::filesystem::create_directories(FsPath(work.Join("outside")));
  WriteTestFile(work.Join("outside\\秘密.txt"), "secret");
  std::filesystem::create_directories(FsPath(folder));
  WriteTestFile(folder + "\\好.txt", "good");

  const std::wstring outside = WideFromCp936(work.Join("outside"));
  const bool junction = MakeJunction(WideFromCp936(folder + "\\连接点"), outside);
  const std::wstring link = WideFromCp936(folder + "\\链接.txt");
  const bool symbolicLink =
      CreateSymbolicLinkW(link.c_str(), WideFromCp936(work.Join("outside\\秘密.txt")).c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      IsReparsePoint(link);
  const bool wineLink =
      !junction && !symbolicLink && MakeLinkUnderWine(folder, L"folder-link", L"../outside");
  if (!junction && !symbolicLink && !wineLink) {
    GTEST_SKIP() << "this system makes neither junctions nor symbolic links";
  }

  const TemplateFillResult result = FillFromTemplate(host, folder, work.Join("项目"), {});
  EXPECT_EQ(result.status, TemplateFillStatus::PartlyFilled);
  EXPECT_EQ(result.refused, (junction ? 1 : 0) + (symbolicLink ? 1 : 0) + (wineLink ? 1 : 0));
  EXPECT_EQ(host.ListDirectory(folder)->size(), 1u + result.refused);
  EXPECT_EQ(TreeOf(FsPath(work.Join("项目"))), std::set<Text>{"好.txt"});
}

// Which reparse points the walk takes for links, by their tags: those that
// lead elsewhere are links; a cloud file's placeholder (a whole OneDrive
// folder may be made of them) and files kept deduplicated or compressed are
// the items themselves and are copied.
TEST(TemplateFillWin32Test, OnlyReparsePointsThatLeadElsewhereAreLinks) {
  const struct {
    DWORD tag;
    bool link;
  } cases[] = {
      {IO_REPARSE_TAG_SYMLINK, true},
      {IO_REPARSE_TAG_MOUNT_POINT, true},  // junctions and mounted volumes
      {0xA000001D, true},                  // a WSL symbolic link
      {IO_REPARSE_TAG_APPEXECLINK, true},
      {0, true},  // what Wine reports for a Unix link
      {IO_REPARSE_TAG_CLOUD, false},
      {IO_REPARSE_TAG_CLOUD_6, false},
      {IO_REPARSE_TAG_DEDUP, false},
      {IO_REPARSE_TAG_WOF, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReparseTagIsLink(c.tag), c.link) << std::hex << c.tag;
  }
}

}  // namespace
}  // namespace tarnwick
