// What only the Windows host does: shell links, processes, and the INI store
// compared with the system's profile functions.
#include "host/win32/win32_host.h"

#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <thread>

#include "host/code_page.h"
#include "settings/settings_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using testing::ReadTestFile;
using testing::TempDir;
using testing::WriteTestFile;

class Win32HostTest : public ::testing::Test {
 protected:
  TempDir work_;
  Win32Host host_{Win32HostFolders{work_.path(), work_.path()}};
};

TEST_F(Win32HostTest, ShortcutToAChineseFolderReadsBack) {
  const HostText folder = work_.Join("2304BJ北京某项目");
  ASSERT_TRUE(host_.MakeDirectory(folder));
  ASSERT_TRUE(host_.CreateShortcut(work_.Join("2304BJ北京某项目"), folder))
      << "already a folder there";
  // The link path holds no ".", so ".lnk" is appended.
  EXPECT_TRUE(host_.FileExists(work_.Join("2304BJ北京某项目.lnk")));
  EXPECT_EQ(ShortcutTargetOf(work_.Join("2304BJ北京某项目.lnk")), folder);
}

// A "." in the desktop's path or in the folder name must not cost the link
// its extension: the shell would not know the file as a link.
TEST_F(Win32HostTest, ShortcutGetsItsExtensionWhateverDotsThePathHolds) {
  const HostText desktop = work_.Join("john.doe");
  const HostText folder = work_.Join("目标");
  ASSERT_TRUE(host_.MakeDirectory(desktop));
  ASSERT_TRUE(host_.MakeDirectory(folder));
  ASSERT_TRUE(host_.CreateShortcut(desktop + "\\v1.0 项目", folder));
  EXPECT_TRUE(host_.FileExists(desktop + "\\v1.0 项目.lnk"));
  EXPECT_FALSE(host_.CreateShortcut(desktop + "\\v1.0 项目", work_.path())) << "kept";
  EXPECT_EQ(ShortcutTargetOf(desktop + "\\v1.0 项目.lnk"), folder);
  EXPECT_EQ(host_.ShortcutTarget(desktop + "\\v1.0 项目"), folder);
  ASSERT_TRUE(host_.CreateShortcut(desktop + "\\已有.LNK", folder));
  EXPECT_TRUE(host_.FileExists(desktop + "\\已有.LNK"));
  EXPECT_FALSE(host_.FileExists(desktop + "\\已有.LNK.lnk"));
}

// One folder however its path is spelled; a file of the user's named like
// a link is no shortcut.
TEST_F(Win32HostTest, SameItemWhateverTheSpelling) {
  const HostText folder = work_.Join("Folder目录");
  ASSERT_TRUE(host_.MakeDirectory(folder));
  EXPECT_TRUE(host_.IsSameItem(folder, work_.Join("FOLDER目录")));
  EXPECT_TRUE(host_.IsSameItem(folder, work_.path() + "\\\\Folder目录\\"));
  EXPECT_TRUE(host_.IsSameItem(folder, host_.ShortPathOf(folder)));
  EXPECT_FALSE(host_.IsSameItem(folder, work_.path()));
  EXPECT_FALSE(host_.IsSameItem(folder, work_.Join("不在")));
  WriteTestFile(work_.Join("用户.lnk"), "不是快捷方式");
  EXPECT_EQ(host_.ShortcutTarget(work_.Join("用户")), HostText());
  EXPECT_EQ(host_.ShortcutTarget(work_.Join("没有")), std::nullopt);
}

// The name of the folder the browser's tree has selected; empty while it
// has none.
std::wstring SelectedFolderName(HWND browser) {
  const HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
  if (tree == nullptr) return {};
  const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (item == nullptr) return {};
  wchar_t text[MAX_PATH] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = MAX_PATH;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

// The folder browser is modal: a stand-in user on another thread waits
// for it and presses OK, which picks the folder it was opened at. The
// browser selects the initial folder after it shows, so the user waits
// for the tree to select `expectedName` (any folder, when empty) first.
// With `typed`, the user types that into the browser's box before OK.
HostText PickPressingOk(Win32Host& host, const HostText& initialFolder,
                        const std::wstring& expectedName, const std::wstring& typed = {}) {
  const DWORD browsingThread = GetCurrentThreadId();
  std::atomic<bool> pressed = false;
  std::thread user([&] {
    const auto visibleDialog = [](HWND window, LPARAM found) -> BOOL {
      wchar_t className[16] = {};
      GetClassNameW(window, className, 16);
      if (wcscmp(className, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    };
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (GetTickCount64() < deadline) {
      HWND dialog = nullptr;
      EnumThreadWindows(browsingThread, visibleDialog, reinterpret_cast<LPARAM>(&dialog));
      if (dialog != nullptr) {
        const ULONGLONG selectedBy = GetTickCount64() + 10000;
        for (std::wstring name = SelectedFolderName(dialog);
             (name.empty() || (!expectedName.empty() && name != expectedName)) &&
             GetTickCount64() < selectedBy;
             name = SelectedFolderName(dialog)) {
          Sleep(50);
        }
        if (!typed.empty()) {
          const HWND box = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
          EXPECT_NE(box, nullptr) << "the browser has its box";
          SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        pressed = true;
        // A browser that ignored OK is closed, so that the run goes on.
        const ULONGLONG closeBy = GetTickCount64() + 5000;
        while (IsWindow(dialog) && GetTickCount64() < closeBy) Sleep(50);
        if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
        return;
      }
      Sleep(50);
    }
  });
  const HostText chosen = host.PickFolder("选择文件夹", initialFolder);
  user.join();
  EXPECT_TRUE(pressed) << "the browser showed";
  return chosen;
}

TEST_F(Win32HostTest, FolderBrowserOpensAtTheInitialFolder) {
  const HostText folder = work_.Join("起点");
  ASSERT_TRUE(host_.MakeDirectory(folder));
  // Wine's browser, the first time it opens after the wineserver started,
  // may build its tree too late for the selection the host asks for; it
  // takes the selection from the second time on.
  HostText chosen = PickPressingOk(host_, folder, WideFromCp936("起点"));
  if (chosen != folder) chosen = PickPressingOk(host_, folder, WideFromCp936("起点"));
  EXPECT_EQ(chosen, folder);
  EXPECT_NE(PickPressingOk(host_, {}, {}), folder) << "without one, where the system opens it";
}

// What the user types into the browser's box is the folder chosen: a full
// path, or a name inside the selected folder.
TEST_F(Win32HostTest, FolderBrowserTakesTheTypedFolder) {
  const HostText start = work_.Join("起点");
  const HostText other = work_.Join("另一个 文件夹");
  ASSERT_TRUE(host_.MakeDirectory(start));
  ASSERT_TRUE(host_.MakeDirectory(other));
  // See above: the first browser after the server started may not select.
  PickPressingOk(host_, start, WideFromCp936("起点"));
  EXPECT_EQ(PickPressingOk(host_, start, WideFromCp936("起点"), WideFromCp936(other)), other);
  EXPECT_EQ(PickPressingOk(host_, start, WideFromCp936("起点"), WideFromCp936(other + "\\")),
            other);
  EXPECT_EQ(PickPressingOk(host_, start, WideFromCp936("起点"), L"子文件夹"), start + "\\子文件夹");
  EXPECT_EQ(PickPressingOk(host_, start, WideFromCp936("起点"), L"  起点 "), start)
      << "the selected folder's own name";
}

TEST_F(Win32HostTest, LaunchCommandStartsAProcess) {
  const HostText marker = work_.Join("已启动.txt");
  ASSERT_TRUE(
      host_.LaunchCommand("cmd.exe /c echo started> \"" + marker + "\"", true, ShowMode::Hidden));
  EXPECT_EQ(ReadTestFile(marker), "started\r\n");
  EXPECT_FALSE(host_.LaunchCommand("no-such-program-here.exe", false, ShowMode::Normal));
}

// Runs this test program again as a child that calls TerminateSelf.
TEST_F(Win32HostTest, TerminateSelfEndsAtOnceWithExitCodeZero) {
  const HostText before = work_.Join("before.txt");
  const HostText after = work_.Join("after.txt");
  const std::wstring self =
      WideFromCp936(host_.ProgramDirectory() + "\\" + host_.ProgramFileName());
  std::wstring line = L"\"" + self + L"\" --gtest_filter=TerminateSelfChild.*";
  SetEnvironmentVariableW(L"TARNWICK_TERMINATE_DIR", WideFromCp936(work_.path()).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &process));
  SetEnvironmentVariableW(L"TARNWICK_TERMINATE_DIR", nullptr);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(host_.FileExists(before));
  EXPECT_FALSE(host_.FileExists(after));
}

TEST(TerminateSelfChild, Run) {
  wchar_t directory[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"TARNWICK_TERMINATE_DIR", directory, MAX_PATH) == 0) {
    GTEST_SKIP() << "runs only as the child of TerminateSelfEndsAtOnceWithExitCodeZero";
  }
  Win32Host host;
  const HostText folder = Cp936FromWide(directory);
  host.WriteFileBytes(folder + "\\before.txt", "x");
  host.TerminateSelf();
  host.WriteFileBytes(folder + "\\after.txt", "x");  // never reached
}

// The store and the system's profile functions agree on values and read each
// other's files. The system's functions are byte-exact only under code page
// 936, so this runs in the test pass with that system code page.
class ProfileDifferentialTest : public Win32HostTest {
 protected:
  void SetUp() override {
    if (GetACP() != 936) GTEST_SKIP() << "needs the system code page 936";
  }
  static std::string SystemRead(const HostText& file, const char* section, const char* key) {
    char buffer[10240] = {};
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file.c_str());
    return buffer;
  }
};

const std::vector<std::pair<const char*, std::string>> kDifferentialValues = {
    {"专业名称", "室内硬装<|>0<||>室内软装<|>0<||>2<|>灯光设计"},
    {"编辑框3", "D:\\项目\\2023"},
    {"引号", "a#引号b><br><c"},
    {"空白", "  前后空白  "},
    {"制表符", "\t开头，引号在内 '甲' "},
    {"成对引号", "\" v3 \""},
    {"单引号", "'x'"},
    {"堃", "堃镕 \x81\x40"},
    {"Mixed", "ABC abc"},
    {"长值", std::string(12000, 'x')},
};

TEST_F(ProfileDifferentialTest, SystemReadsWhatTheStoreWrote) {
  const HostText file = work_.Join("QKVA.ini");
  for (const auto& [key, value] : kDifferentialValues) {
    ASSERT_TRUE(IniWrite(host_, file, "组合框", key, value));
  }
  for (const auto& [key, value] : kDifferentialValues) {
    // The system returns at most 10239 bytes of a value; the store, all of it.
    EXPECT_EQ(SystemRead(file, "组合框", key), IniRead(host_, file, "组合框", key).substr(0, 10239))
        << key;
  }
  EXPECT_EQ(IniRead(host_, file, "组合框", "长值"), std::string(12000, 'x'));
  EXPECT_EQ(SystemRead(file, "组合框", "missing"), "");
}

TEST_F(ProfileDifferentialTest, StoreReadsWhatTheSystemWrote) {
  const HostText file = work_.Join("系统写的.ini");
  for (const auto& [key, value] : kDifferentialValues) {
    ASSERT_TRUE(WritePrivateProfileStringA("编辑框", key, value.c_str(), file.c_str()));
  }
  WritePrivateProfileStringA("组合框", "日期格式", "-1<|>", file.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flush the cache
  for (const auto& [key, value] : kDifferentialValues) {
    EXPECT_EQ(IniRead(host_, file, "编辑框", key).substr(0, 10239), SystemRead(file, "编辑框", key))
        << key;
  }
  EXPECT_EQ(IniRead(host_, file, "编辑框", "长值"), std::string(12000, 'x'));
  EXPECT_EQ(IniRead(host_, file, "组合框", "日期格式"), "-1<|>");
  // And the system keeps reading the file after the store changed it.
  ASSERT_TRUE(IniWrite(host_, file, "编辑框", "编辑框3", "E:\\新"));
  EXPECT_EQ(SystemRead(file, "编辑框", "编辑框3"), "E:\\新");
  EXPECT_EQ(SystemRead(file, "组合框", "日期格式"), "-1<|>");
}

}  // namespace
}  // namespace tarnwick
