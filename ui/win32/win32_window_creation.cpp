// Making Win32Window: the top-level window, placed beside the program's
// other copies, and a child window for every visible control in its
// initial state; and destroying it.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/code_page.h"
#include "ui/win32/picture_box.h"
#include "ui/win32/win32_window.h"
#include "ui/win32/win32_window_internals.h"
#include "ui/window_placement.h"

namespace tarnwick {
namespace {

constexpr wchar_t kClassName[] = L"TarnwickWindow";
constexpr int kFirstControlId = 100;

// The top-left corners of the main windows of the program's other copies
// that are on the screen now.
std::vector<ScreenPoint> OtherCopiesWindows(HWND own) {
  struct Search {
    HWND own;
    std::vector<ScreenPoint> found;
  } search{own, {}};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto& found = *reinterpret_cast<Search*>(parameter);
        wchar_t className[64] = {};
        RECT rect{};
        if (window != found.own && IsWindowVisible(window) &&
            GetClassNameW(window, className, 64) != 0 &&
            std::wstring_view(className) == kClassName && GetWindowRect(window, &rect)) {
          found.found.push_back({rect.left, rect.top});
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

Win32Window::Win32Window(const WindowDescription& description, Win32WindowOptions options)
    : description_(description), options_(options), width_(description.width) {
  INITCOMMONCONTROLSEX commonControls{};
  commonControls.dwSize = sizeof commonControls;
  commonControls.dwICC = ICC_DATE_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;
  InitCommonControlsEx(&commonControls);

  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32Window::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;

  controls_.reserve(description_.controls.size());
  for (const ControlDescription& entry : description_.controls) {
    indexByName_.emplace(entry.name, controls_.size());
    controls_.push_back({.description = &entry, .handle = nullptr, .fileName = {}});
  }

  // Made at the primary monitor's origin first, to learn its DPI.
  CreateWindowExW(kWindowExStyle, kClassName, WideFromCp936(description_.title).c_str(),
                  kWindowStyle, 0, 0, description_.width, description_.height, nullptr, nullptr,
                  GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) return;
  const UINT dpi = GetDpiForWindow(window_);
  dpi_ = dpi != 0 ? dpi : kDesignDpi;
  fonts_ = MakeFonts(dpi_);
  ApplyIcons();
  CreateControls();

  // Centred on the screen for the full size, beside the other copies.
  const SIZE size = PhysicalSize(description_.width, description_.height);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const int step = GetSystemMetricsForDpi(SM_CYCAPTION, dpi_) +
                   GetSystemMetricsForDpi(SM_CYSIZEFRAME, dpi_) +
                   GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi_);
  const ScreenPoint place = PlaceForNewWindow({work.left, work.top, work.right, work.bottom},
                                              size.cx, size.cy, OtherCopiesWindows(window_), step);
  SetWindowPos(window_, nullptr, place.x, place.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

Win32Window::~Win32Window() {
  destroyed_ = true;
  // Destroyed here rather than by an owning member: destroying the window
  // sends it messages that reach every member (the controls, the options),
  // and the fonts and icons it uses must go after it.
  if (window_ != nullptr) DestroyWindow(window_);
}

void Win32Window::CreateControls() {
  // Tab follows the order in which the children were made: the tab order's
  // controls first, in that order, then the others.
  std::vector<bool> made(controls_.size(), false);
  const auto make = [&](std::size_t i) {
    if (made[i]) return;
    made[i] = true;
    CreateControl(controls_[i], kFirstControlId + static_cast<int>(i));
  };
  for (const char* name : description_.tabOrder) {
    const auto found = indexByName_.find(name);
    if (found != indexByName_.end()) make(found->second);
  }
  for (std::size_t i = controls_.size(); i-- > 0;) make(i);
  for (const Control& control : controls_) {
    if (control.handle != nullptr) PlaceControl(control);
  }
  for (const Control& control : controls_) SetInitialState(control);
  ApplyTabStops();
}

void Win32Window::CreateControl(Control& control, int id) {
  const ControlDescription& entry = *control.description;
  if (!entry.place) return;  // the non-visual components
  // Tab stops are set by ApplyTabStops, once every control is made.
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  const wchar_t* className = nullptr;
  std::wstring text;
  switch (entry.type) {
    case ControlType::Label:
      className = L"STATIC";
      if (entry.writtenByLogic) {
        // Drawn by the window (DrawWrittenLabel). Mouse messages reach a
        // tool tip only from a static that notifies.
        style |= SS_OWNERDRAW | SS_NOTIFY;
      } else {
        // One line, vertically centred, unless the label wraps its lines.
        style |= SS_LEFT | SS_NOPREFIX | (entry.wrapsLines ? 0 : SS_CENTERIMAGE);
      }
      text = WideFromCp936(entry.text);
      break;
    case ControlType::EditBox:
      className = L"EDIT";
      style |= ES_LEFT | ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      text = WideFromCp936(entry.text);
      break;
    case ControlType::ComboBox:
      className = L"COMBOBOX";
      style |= WS_VSCROLL | (entry.style == ComboStyle::Editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL
                                                                 : CBS_DROPDOWNLIST);
      break;
    case ControlType::CheckBox:
      className = L"BUTTON";
      style |= BS_AUTOCHECKBOX;
      text = WideFromCp936(entry.text);
      break;
    case ControlType::Button:
      className = L"BUTTON";
      style |= BS_PUSHBUTTON;
      text = WideFromCp936(entry.text);
      break;
    case ControlType::DatePicker:
      className = DATETIMEPICK_CLASSW;
      style |= DTS_LONGDATEFORMAT;
      break;
    case ControlType::SeparatorLine:
      className = L"STATIC";
      // A one-pixel line in the shadow colour (an etched line needs two pixels).
      style |= SS_GRAYRECT;
      break;
    case ControlType::PictureBox:
      control.handle = CreatePictureBox(window_, id, WS_VISIBLE);
      return;
    case ControlType::OpenFileDialog:
    case ControlType::ZipComponent:
      return;
  }
  control.handle = CreateWindowExW(exStyle, className, text.c_str(), style, 0, 0, 0, 0, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
  if (control.handle == nullptr) return;
  SendMessageW(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(entry)), FALSE);
  if (entry.type == ControlType::EditBox) SendMessageW(control.handle, EM_SETLIMITTEXT, 0, 0);
  if (entry.type == ControlType::DatePicker) {
    SendMessageW(control.handle, DTM_SETMCFONT, reinterpret_cast<WPARAM>(FontOf(entry)), FALSE);
  }
}

void Win32Window::SetInitialState(const Control& control) {
  const ControlDescription& entry = *control.description;
  if (entry.type != ControlType::ComboBox) return;
  // Items, then the selection, then (editable style only) the text.
  for (const Text& item : ItemTextsOf(entry.items)) AddItem(entry.name, item, 0);
  SetSelection(entry.name, entry.selection);
  if (entry.style == ComboStyle::Editable) SetComboText(entry.name, entry.text);
  if (control.handle != nullptr) FitDroppedWidth(control.handle);
}

}  // namespace tarnwick
