// Shell links, dialogs and processes.
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cwctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text/path.h"
#include "host/code_page.h"
#include "host/win32/win32_handles.h"
#include "host/win32/win32_host.h"

namespace tarnwick {
namespace {

// The shell knows a link by its ".lnk" extension, so it is appended unless
// the name already ends with it. A "." elsewhere (in "john.doe\Desktop" or
// in a folder name such as "v1.0") must not cost the link its extension.
std::wstring LinkFileOf(const HostText& linkPath) {
  std::wstring path = WideFromCp936(linkPath);
  const std::wstring extension = L".lnk";
  const bool hasExtension = path.size() >= extension.size() &&
                            CompareStringOrdinal(path.c_str() + path.size() - extension.size(), -1,
                                                 extension.c_str(), -1, TRUE) == CSTR_EQUAL;
  if (!hasExtension) path += extension;
  return path;
}

// An item list of the shell, from the task allocator like every one the
// shell hands out.
using ItemIdList = TaskMemory<PIDLIST_ABSOLUTE>;

// One folder browser on this thread: where it opens, the name its edit
// box shows for the selected folder, and what the box holds at OK.
struct FolderBrowsing {
  const wchar_t* initialFolder = nullptr;
  WNDPROC browserProcedure = nullptr;
  std::wstring selectionName;
  std::optional<std::wstring> typed;
};
thread_local FolderBrowsing* browsing = nullptr;

std::wstring WindowTextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Sees OK (the button or Enter) before the browser does, to read its box.
LRESULT CALLBACK BrowserProcedure(HWND browser, UINT message, WPARAM wParam, LPARAM lParam) {
  FolderBrowsing* state = browsing;
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    if (const HWND box = FindWindowExW(browser, nullptr, L"Edit", nullptr)) {
      state->typed = WindowTextOf(box);
    }
  }
  return CallWindowProcW(state->browserProcedure, browser, message, wParam, lParam);
}

// Selects the initial folder once the browser is up (a folder the browser
// cannot find leaves it where the system opened it) and follows the name
// that the edit box shows for each selection.
int CALLBACK OnBrowserEvent(HWND browser, UINT message, LPARAM item, LPARAM) {
  FolderBrowsing* state = browsing;
  if (message == BFFM_INITIALIZED) {
    state->browserProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(browser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BrowserProcedure)));
    if (state->initialFolder != nullptr) {
      SendMessageW(browser, BFFM_SETSELECTIONW, TRUE,
                   reinterpret_cast<LPARAM>(state->initialFolder));
    }
  } else if (message == BFFM_SELCHANGED) {
    SHFILEINFOW info{};
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_DISPLAYNAME);
    state->selectionName = info.szDisplayName;
  }
  return 0;
}

// The folder the user means: the selected one, unless the edit box holds
// something else at OK, which is a full path or a name inside the selected
// folder (what the system already took, when it did, is kept).
HostText ChosenFolder(const std::wstring& selected, const FolderBrowsing& state) {
  if (!state.typed) return Cp936FromWide(selected);
  std::wstring typed = *state.typed;
  while (!typed.empty() && iswspace(typed.front())) typed.erase(typed.begin());
  while (!typed.empty() && iswspace(typed.back())) typed.pop_back();
  if (typed.empty() || typed == state.selectionName) return Cp936FromWide(selected);
  const HostText typedPath = Cp936FromWide(typed);
  if (IsFullPath(typedPath)) return typedPath;
  const bool taken = selected.size() > typed.size() && selected.ends_with(typed) &&
                     selected[selected.size() - typed.size() - 1] == L'\\';
  if (taken || selected.empty()) return Cp936FromWide(selected);
  return Joined(Cp936FromWide(selected), typedPath);
}

}  // namespace

bool Win32Host::CreateShortcut(const HostText& linkPath, const HostText& target) {
  ComScope com;
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.outVoid()))) {
    lastError_ = ERROR_NOT_SUPPORTED;
    return false;
  }
  link->SetPath(WideFromCp936(target).c_str());
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.outVoid()))) return false;
  // The link file is made new first, so that nothing there is replaced;
  // Save then writes into the file this call owns.
  const std::wstring linkFile = LinkFileOf(linkPath);
  {
    const UniqueHandle reserved(CreateFileW(linkFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!reserved.valid()) {
      lastError_ = GetLastError();
      return false;
    }
  }
  const HRESULT saved = file->Save(linkFile.c_str(), TRUE);
  if (FAILED(saved)) {
    lastError_ = static_cast<unsigned long>(HRESULT_CODE(saved));
    DeleteFileW(linkFile.c_str());
  }
  return SUCCEEDED(saved);
}

std::optional<HostText> Win32Host::ShortcutTarget(const HostText& linkPath) {
  const std::wstring linkFile = LinkFileOf(linkPath);
  if (GetFileAttributesW(linkFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // A missing folder too: creating the link then fails with the reason.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    lastError_ = error;
    return HostText();
  }
  return ShortcutTargetOf(Cp936FromWide(linkFile));
}

HostText ShortcutTargetOf(const HostText& linkPath) {
  ComScope com;
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.outVoid())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.outVoid())) ||
      FAILED(file->Load(WideFromCp936(linkPath).c_str(), STGM_READ))) {
    return {};
  }
  ItemIdList items;
  HostText target;
  if (SUCCEEDED(link->GetIDList(items.out())) && items) {
    wchar_t path[MAX_PATH * 4] = {};
    if (SHGetPathFromIDListEx(items.get(), path, MAX_PATH * 4, GPFIDL_DEFAULT))
      target = Cp936FromWide(path);
  }
  return target;
}

HostText Win32Host::PickFolder(const HostText& title, const HostText& initialFolder) {
  ComScope com;
  const std::wstring wideTitle = WideFromCp936(title);
  const std::wstring initial = WideFromCp936(initialFolder);
  BROWSEINFOW info{};
  info.hwndOwner = static_cast<HWND>(owner_);
  info.lpszTitle = wideTitle.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
  FolderBrowsing state;
  if (!initial.empty()) state.initialFolder = initial.c_str();
  info.lpfn = &OnBrowserEvent;
  FolderBrowsing* const outer = std::exchange(browsing, &state);
  const ItemIdList items(SHBrowseForFolderW(&info));
  browsing = outer;
  if (!items) return {};
  // A selection outside the file system (Computer, Network) has no path.
  wchar_t path[MAX_PATH * 4] = {};
  if (!SHGetPathFromIDListEx(items.get(), path, MAX_PATH * 4, GPFIDL_DEFAULT)) path[0] = L'\0';
  // No separator at the end, except at a drive root ("D:\").
  return WithoutSeparatorsAtEnd(ChosenFolder(path, state));
}

std::optional<HostText> Win32Host::PickOpenFile(const OpenFileDialogSetup& setup) {
  // "description|pattern|..." becomes the dialog's double-zero-terminated list.
  std::wstring filter = WideFromCp936(setup.filter);
  if (!filter.empty()) {
    for (wchar_t& c : filter) {
      if (c == L'|') c = L'\0';
    }
    filter.push_back(L'\0');
    filter.push_back(L'\0');
  }
  const std::wstring title = WideFromCp936(setup.title);
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring initial = WideFromCp936(setup.fileName);
  const std::wstring initialFolder = WideFromCp936(setup.initialFolder);
  if (initial.size() < file.size()) std::copy(initial.begin(), initial.end(), file.begin());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = static_cast<HWND>(owner_);
  dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
  dialog.Flags =
      OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  return Cp936FromWide(file.data());
}

bool Win32Host::OpenInBrowser(const HostText& url) {
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(static_cast<HWND>(owner_), L"open",
                                                              WideFromCp936(url).c_str(), nullptr,
                                                              nullptr, SW_SHOWNORMAL));
  return result > 32;
}

bool Win32Host::LaunchCommand(const HostText& commandLine, bool wait, ShowMode show) {
  std::wstring line = WideFromCp936(commandLine);
  line.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show == ShowMode::Hidden ? SW_HIDE : SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  const DWORD flags = show == ShowMode::Hidden ? CREATE_NO_WINDOW : 0;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                      &startup, &process)) {
    lastError_ = GetLastError();
    return false;
  }
  UniqueHandle processHandle(process.hProcess);
  UniqueHandle threadHandle(process.hThread);
  if (wait) {
    WaitForSingleObject(process.hProcess, INFINITE);
  } else {
    WaitForInputIdle(process.hProcess, 1000);
  }
  return true;
}

}  // namespace tarnwick
