/*
 * Inspects another process's main window from outside. It finds visible windows of class
 * TarnwickWindow that belong to other processes, and it starts or kills such programs. It names a
 * child control by matching the child's client top-left corner, scaled from 96 DPI to the window's
 * DPI, against the main window description. ControlOf and FocusedControlOf both rest on that place
 * match, so two described controls at one place resolve to the one listed first.
 */
#ifdef _WIN32
#include "tests/support/window_probe.h"

#include <string>

#include "host/code_page.h"
#include "ui/main_window_description.h"

namespace tarnwick::testing {

std::vector<HWND> OtherProgramsWindows() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        if (process != GetCurrentProcessId() && IsWindowVisible(window) &&
            std::wstring(className) == L"TarnwickWindow") {
          reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void EndProgramOf(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return;
  TerminateProcess(process, 0);
  // Waits up to ten seconds, so the process is normally gone before the caller looks again.
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
}

bool StartProgram(const std::wstring& program, const std::wstring& arguments) {
  // Quoting the path keeps spaces in it from splitting the command; CreateProcessW may write into
  // the line, hence the writable buffer from data().
  std::wstring line = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  // Both handles are closed at once, so the caller holds nothing of the started process.
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

const char* ControlNameAt(HWND window, HWND child) {
  RECT place;
  GetWindowRect(child, &place);
  // Turns the child's screen rectangle into the main window's client coordinates; only its left
  // and top are compared below.
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&place), 2);
  const int dpi = static_cast<int>(GetDpiForWindow(window));
  for (const ControlDescription& control : MainWindowDescription().controls) {
    // At 144 DPI a control described at left 10 must sit at client x 15, since MulDiv(10, 144, 96)
    // is 15.
    if (control.place && MulDiv(control.place->left, dpi, 96) == place.left &&
        MulDiv(control.place->top, dpi, 96) == place.top) {
      return control.name;
    }
  }
  return "?";
}

HWND ControlOf(HWND window, TextView name) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (name == ControlNameAt(window, child)) return child;
  }
  return nullptr;
}

// Asked with WM_GETTEXT: GetWindowText reads only the caption a window of
// another process was created with, not what an edit box holds now.
Text WindowTextOf(HWND control) {
  const LRESULT length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
  // One extra element leaves room for the terminating null WM_GETTEXT writes; the resize to the
  // returned count drops it.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return Cp936FromWide(text);
}

HWND FocusedWindowOf(HWND window) {
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  // With a null second argument the call returns the thread id, and that thread's GUI info names
  // the focused window.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui)) return nullptr;
  return gui.hwndFocus;
}

const char* FocusedControlOf(HWND window) {
  // The focus may be in a part of a control, such as a combo box's text field.
  HWND child = FocusedWindowOf(window);
  if (child == nullptr) return "none";
  while (child != nullptr && GetParent(child) != window) child = GetParent(child);
  return child != nullptr ? ControlNameAt(window, child) : "none";
}

}  // namespace tarnwick::testing
#endif
