#include "ui/win32/win32_window.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "host/code_page.h"
#include "settings/settings_codec.h"
#include "ui/win32/picture_box.h"
#include "ui/win32/program_resources.h"
#include "ui/window_placement.h"

namespace tarnwick {
namespace {

constexpr wchar_t kClassName[] = L"TarnwickWindow";
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
constexpr UINT kDestroyMessage = WM_APP + 1;
constexpr UINT kWorkFinishedMessage = WM_APP + 2;
constexpr int kFirstControlId = 100;
constexpr UINT kDesignDpi = 96;
// Every control's text is in this font unless its description asks for another.
constexpr int kDefaultFontHeight = 12;
constexpr wchar_t kFontFace[] = L"Microsoft YaHei UI";
// The height of a combo box's list when dropped down, at 96 DPI.
constexpr int kDroppedListHeight = 220;

Text TextOf(HWND handle) {
  const int length = GetWindowTextLengthW(handle);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(handle, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Cp936FromWide(text);
}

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

void SetTextOf(HWND handle, TextView text) { SetWindowTextW(handle, WideFromCp936(text).c_str()); }

int ComboSelection(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

// Selects an item of an editable box's list without writing its text field.
void SelectInListOnly(HWND combo, int index) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(combo, &info) && info.hwndList != nullptr) {
    SendMessageW(info.hwndList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

// Widens a combo box's dropped list, never narrower than the box, so that
// its longest item shows whole.
void FitDroppedWidth(HWND combo) {
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  const WindowDC dc(combo);
  if (!dc) return;
  const SelectedObject font(dc.get(),
                            reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length <= 0) continue;
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text.data()));
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(length), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  RECT box;
  GetWindowRect(combo, &box);
  // Room for the list's border, item margins and a scroll bar.
  const int wanted = widest + GetSystemMetrics(SM_CXVSCROLL) + 4 * GetSystemMetrics(SM_CXEDGE);
  SendMessageW(combo, CB_SETDROPPEDWIDTH,
               static_cast<WPARAM>(std::max(wanted, static_cast<int>(box.right - box.left))), 0);
}

HFONT MakeFont(int pixels, UINT dpi) {
  LOGFONTW font{};
  font.lfHeight = -MulDiv(pixels, static_cast<int>(dpi), kDesignDpi);  // character height
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  wcsncpy(font.lfFaceName, kFontFace, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

UINT MessageBoxIconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return MB_ICONWARNING;
    case MessageKind::Error:
      return MB_ICONERROR;
    case MessageKind::Information:
      break;
  }
  return MB_ICONINFORMATION;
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
  // The fonts and icons go after the window that uses them.
  if (window_ != nullptr) DestroyWindow(window_);
}

// --- Creation and layout ---------------------------------------------------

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

void Win32Window::ApplyTabStops() {
  // A control cut off by the window's width keeps its place and state but
  // is skipped by Tab until it is in view again.
  for (const Control& control : controls_) {
    if (control.handle == nullptr) continue;
    const bool stop = IsTabStop(description_, control.description->name) &&
                      IsInViewAt(*control.description, width_);
    const LONG_PTR style = GetWindowLongPtrW(control.handle, GWL_STYLE);
    const LONG_PTR wanted = stop ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP);
    if (wanted != style) SetWindowLongPtrW(control.handle, GWL_STYLE, wanted);
  }
}

void Win32Window::ShowTextEnd(HWND box) {
  // The caret at the end, and the box scrolled to show it.
  const int length = GetWindowTextLengthW(box);
  SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(length), length);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

int Win32Window::Scaled(int length) const {
  return MulDiv(length, static_cast<int>(dpi_), kDesignDpi);
}

void Win32Window::PlaceControl(const Control& control) const {
  const Place& place = *control.description->place;
  const int height = Scaled(place.height);
  const bool combo = control.description->type == ControlType::ComboBox;
  // The height given to a combo box is that of its list when dropped down.
  SetWindowPos(control.handle, nullptr, Scaled(place.left), Scaled(place.top), Scaled(place.width),
               combo ? height + Scaled(kDroppedListHeight) : height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!combo) return;
  // The closed box is as high as its place: its selection field grows or
  // shrinks. Measured again after each try, since systems differ in what
  // the field height they report includes.
  LRESULT fieldHeight = SendMessageW(control.handle, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  for (int attempt = 0; attempt < 3 && fieldHeight > 0; ++attempt) {
    RECT closed;
    GetWindowRect(control.handle, &closed);
    const int difference = height - (closed.bottom - closed.top);
    if (difference == 0) break;
    fieldHeight += difference;
    SendMessageW(control.handle, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fieldHeight);
  }
}

SIZE Win32Window::PhysicalSize(int width, int height) const {
  // The client area scales with the DPI; the frame is the system's at that DPI.
  RECT designFrame{};
  AdjustWindowRectExForDpi(&designFrame, kWindowStyle, FALSE, kWindowExStyle, kDesignDpi);
  RECT frame{};
  AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi_);
  const int designFrameWidth = designFrame.right - designFrame.left;
  const int designFrameHeight = designFrame.bottom - designFrame.top;
  return {Scaled(width - designFrameWidth) + frame.right - frame.left,
          Scaled(height - designFrameHeight) + frame.bottom - frame.top};
}

void Win32Window::ApplyDpi(UINT dpi) {
  dpi_ = dpi;
  // The old fonts go once every control has the new ones.
  const Fonts previous = std::exchange(fonts_, MakeFonts(dpi_));
  for (const Control& control : controls_) {
    if (control.handle == nullptr) continue;
    const auto font = reinterpret_cast<WPARAM>(FontOf(*control.description));
    if (control.description->type != ControlType::PictureBox) {
      SendMessageW(control.handle, WM_SETFONT, font, FALSE);
    }
    if (control.description->type == ControlType::DatePicker) {
      SendMessageW(control.handle, DTM_SETMCFONT, font, FALSE);
    }
    PlaceControl(control);
  }
  ApplyIcons();
  InvalidateRect(window_, nullptr, TRUE);
}

void Win32Window::ApplyIcons() {
  const auto load = [this](int sizeMetric) {
    const int size = GetSystemMetricsForDpi(sizeMetric, dpi_);
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                         MAKEINTRESOURCEW(TARNWICK_ICON_RESOURCE), IMAGE_ICON, size,
                                         size, LR_DEFAULTCOLOR));
  };
  OwnedIcon big(load(SM_CXICON));
  OwnedIcon small(load(SM_CXSMICON));
  if (!big || !small) return;  // a program without the icon resource
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  // The window has the new ones now: the old ones can go.
  bigIcon_ = std::move(big);
  smallIcon_ = std::move(small);
}

Win32Window::Fonts Win32Window::MakeFonts(UINT dpi) {
  return {OwnedFont(MakeFont(kDefaultFontHeight, dpi)),
          OwnedFont(MakeFont(kHeadingFontHeight, dpi)), OwnedFont(MakeFont(kNoteFontHeight, dpi))};
}

HFONT Win32Window::FontOf(const ControlDescription& description) const {
  switch (description.font) {
    case LabelFont::Heading:
      return fonts_.heading.get();
    case LabelFont::Note:
      return fonts_.note.get();
    case LabelFont::Default:
      break;
  }
  return fonts_.normal.get();
}

// --- Messages ---------------------------------------------------------------

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<Win32Window*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam != 0) OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      const Control* control = FindByHandle(header->hwndFrom);
      if (header->code == DTN_DATETIMECHANGE && control != nullptr &&
          control->description->type == ControlType::DatePicker) {
        Raise(control->description->name, ControlEvent::DateChanged);
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const Control* control = FindByHandle(item->hwndItem);
      if (control == nullptr || control->description->type != ControlType::Label) break;
      DrawWrittenLabel(*control, item->hDC, item->rcItem);
      return TRUE;
    }
    case WM_CLOSE:
      // The listener cannot refuse: the window closes once it returns.
      Raise({}, ControlEvent::WindowCanBeClosed);
      destroyed_ = true;
      DestroyWindow(window_);
      return 0;
    case kDestroyMessage:
      DestroyWindow(window_);
      return 0;
    case kWorkFinishedMessage:
      if (!destroyed_ && workFinishedHandler_) {
        const std::function<void()> handler = workFinishedHandler_;
        handler();
      }
      return 0;
    case WM_DESTROY:
      destroyed_ = true;
      if (options_.quitWhenDestroyed) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      HWND window = window_;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      for (Control& control : controls_) control.handle = nullptr;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_GETMINMAXINFO: {
      // The window's size is its own, even where it exceeds the screen's.
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const SIZE size = PhysicalSize(width_, description_.height);
      limits->ptMaxTrackSize.x = std::max(limits->ptMaxTrackSize.x, size.cx);
      limits->ptMaxTrackSize.y = std::max(limits->ptMaxTrackSize.y, size.cy);
      return 0;
    }
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_ACTIVATE:
      // Keyboard focus comes back to the control that had it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        focusBeforeDeactivation_ = GetFocus();
      } else if (focusBeforeDeactivation_ != nullptr &&
                 IsChild(window_, focusBeforeDeactivation_)) {
        SetFocus(focusBeforeDeactivation_);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void Win32Window::OnCommand(HWND source, WORD code) {
  const Control* control = FindByHandle(source);
  if (control == nullptr) return;
  const char* name = control->description->name;
  switch (control->description->type) {
    case ControlType::Button:
    case ControlType::CheckBox:
      if (code == BN_CLICKED) Raise(name, ControlEvent::Clicked);
      break;
    case ControlType::EditBox:
      if (code == EN_CHANGE) Raise(name, ControlEvent::TextChanged);
      // Not while the user edits the text: the caret stays where it is.
      if (control->description->showsTextEnd &&
          (code == EN_KILLFOCUS || (code == EN_CHANGE && GetFocus() != source))) {
        ShowTextEnd(source);
      }
      break;
    case ControlType::ComboBox:
      if (code == CBN_SELCHANGE) Raise(name, ControlEvent::ItemSelected);
      if (code == CBN_EDITCHANGE) Raise(name, ControlEvent::TextChanged);
      break;
    case ControlType::PictureBox:
      if (code == kPictureBoxPressed) Raise(name, ControlEvent::LeftMouseDown);
      break;
    default:
      break;
  }
}

COLORREF Win32Window::TextColourOf(const Control& label) {
  const bool red = label.red || label.description->colour == TextColour::Red;
  return red ? RGB(255, 0, 0) : RGB(0, 0, 0);
}

LRESULT Win32Window::OnControlColour(HDC dc, HWND source) {
  const Control* control = FindByHandle(source);
  if (control == nullptr || control->description->type != ControlType::Label) {
    return DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(source));
  }
  SetTextColor(dc, TextColourOf(*control));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void Win32Window::DrawWrittenLabel(const Control& label, HDC dc, const RECT& area) const {
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const std::wstring text = WideFromCp936(TextOf(label.handle));
  const SelectedObject font(dc, FontOf(*label.description));
  SetTextColor(dc, TextColourOf(label));
  SetBkMode(dc, TRANSPARENT);
  // Broken into as many whole lines as the label holds (between Chinese
  // characters too); the last one shown ends in an ellipsis when the text
  // goes on. A text shorter than that is centred vertically.
  constexpr UINT kFormat = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL;
  RECT needed = area;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, kFormat | DT_CALCRECT);
  RECT place = area;
  const int room = static_cast<int>(area.bottom - area.top);
  const int height = static_cast<int>(needed.bottom - needed.top);
  if (height < room) place.top += (room - height) / 2;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, kFormat | DT_END_ELLIPSIS);
}

void Win32Window::OnDpiChanged(UINT dpi, const RECT& suggested) {
  ApplyDpi(dpi);
  const SIZE size = PhysicalSize(width_, description_.height);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Raise(TextView name, ControlEvent event) {
  if (destroyed_ || !listener_) return;
  // The listener may replace itself; the call runs on a copy.
  const ControlEventListener listener = listener_;
  listener(name, event);
}

std::function<void()> Win32Window::WorkFinishedNotifier() const {
  HWND window = window_;
  return [window] { PostMessageW(window, kWorkFinishedMessage, 0, 0); };
}

void Win32Window::SetWorkFinishedHandler(std::function<void()> handler) {
  workFinishedHandler_ = std::move(handler);
}

void Win32Window::RaiseCreated() { Raise({}, ControlEvent::WindowCreated); }

void Win32Window::Show(int showCommand, TextView focus) {
  if (window_ == nullptr) return;
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  HWND target = focus.empty() ? nullptr : ControlHandle(focus);
  if (target == nullptr) target = GetNextDlgTabItem(window_, nullptr, FALSE);
  if (target != nullptr) SetFocus(target);
}

// --- Finding controls -------------------------------------------------------

const Win32Window::Control* Win32Window::Find(TextView name, ControlType type) const {
  const auto found = indexByName_.find(name);
  if (found == indexByName_.end()) return nullptr;
  const Control& control = controls_[found->second];
  if (control.description->type != type) return nullptr;
  // A visible control whose window is gone (or never came) reads as absent.
  if (control.description->place && control.handle == nullptr) return nullptr;
  return &control;
}

Win32Window::Control* Win32Window::Find(TextView name, ControlType type) {
  return const_cast<Control*>(std::as_const(*this).Find(name, type));
}

const Win32Window::Control* Win32Window::FindByHandle(HWND handle) const {
  if (handle == nullptr) return nullptr;
  for (const Control& control : controls_) {
    if (control.handle == handle) return &control;
  }
  return nullptr;
}

HWND Win32Window::ControlHandle(TextView name) const {
  const auto found = indexByName_.find(name);
  return found == indexByName_.end() ? nullptr : controls_[found->second].handle;
}

// --- The control model ------------------------------------------------------

std::vector<Text> Win32Window::ControlsOfKind(ControlKind kind) const {
  std::vector<Text> names;
  for (const Control& control : controls_) {
    if (StoredKindOf(*control.description) == kind) names.push_back(control.description->name);
  }
  return names;
}

Text Win32Window::EditText(TextView name) const {
  const Control* box = Find(name, ControlType::EditBox);
  return box ? TextOf(box->handle) : Text();
}

void Win32Window::SetEditText(TextView name, TextView text) {
  // The edit box reports the change (EN_CHANGE) as it does for typing.
  if (const Control* box = Find(name, ControlType::EditBox)) SetTextOf(box->handle, text);
}

bool Win32Window::IsEditableCombo(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  return combo != nullptr && combo->description->style == ComboStyle::Editable;
}

int Win32Window::ItemCount(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return 0;
  const LRESULT count = SendMessageW(combo->handle, CB_GETCOUNT, 0, 0);
  return count > 0 ? static_cast<int>(count) : 0;
}

Text Win32Window::ItemText(TextView name, int position) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr || position < 0 || position >= ItemCount(name)) return {};
  const LRESULT length = SendMessageW(combo->handle, CB_GETLBTEXTLEN, position, 0);
  if (length < 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(combo->handle, CB_GETLBTEXT, position, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Cp936FromWide(text);
}

std::int32_t Win32Window::ItemNumber(TextView name, int position) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr || position < 0 || position >= ItemCount(name)) return 0;
  // Stored sign-extended from 32 bits, so the low 32 bits are the number.
  return static_cast<std::int32_t>(SendMessageW(combo->handle, CB_GETITEMDATA, position, 0));
}

void Win32Window::AddItem(TextView name, TextView text, std::int32_t number) {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return;
  const std::wstring wide = WideFromCp936(text);
  // Inserting at -1 appends, whatever the box's sorting.
  const LRESULT position = SendMessageW(combo->handle, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(wide.c_str()));
  if (position >= 0) {
    SendMessageW(combo->handle, CB_SETITEMDATA, static_cast<WPARAM>(position),
                 static_cast<LPARAM>(number));
  }
  FitDroppedWidth(combo->handle);
}

void Win32Window::RemoveItem(TextView name, int position) {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr || position < 0 || position >= ItemCount(name)) return;
  HWND handle = combo->handle;
  const bool editable = combo->description->style == ComboStyle::Editable;
  const int selection = ComboSelection(handle);
  const Text field = editable ? TextOf(handle) : Text();
  SendMessageW(handle, CB_DELETESTRING, static_cast<WPARAM>(position), 0);
  // The selected item stays selected when another goes; removing it leaves
  // nothing selected and the text field as it was.
  const int kept = selection == position ? -1 : selection > position ? selection - 1 : selection;
  if (editable) {
    if (TextOf(handle) != field) SetTextOf(handle, field);
    if (ComboSelection(handle) != kept) SelectInListOnly(handle, kept);
  } else if (ComboSelection(handle) != kept) {
    SendMessageW(handle, CB_SETCURSEL, static_cast<WPARAM>(kept), 0);
  }
}

void Win32Window::RemoveAllItems(TextView name) {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return;
  SendMessageW(combo->handle, CB_RESETCONTENT, 0, 0);
  if (combo->description->style == ComboStyle::Editable && !TextOf(combo->handle).empty()) {
    SetTextOf(combo->handle, "");
  }
}

int Win32Window::Selection(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return -1;
  const int selection = ComboSelection(combo->handle);
  return selection >= 0 ? selection : -1;
}

void Win32Window::SetSelection(TextView name, int index) {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return;
  const int selection = ClampedSelection(index, ItemCount(name));
  SendMessageW(combo->handle, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  if (combo->description->style != ComboStyle::Editable) return;
  // The text field shows the selected item, empty when there is none.
  const Text shown = selection >= 0 ? ItemText(name, selection) : Text();
  if (TextOf(combo->handle) != shown) {
    SetTextOf(combo->handle, shown);
    SelectInListOnly(combo->handle, selection);
  }
}

Text Win32Window::ComboText(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return {};
  if (combo->description->style == ComboStyle::Editable) return TextOf(combo->handle);
  const int selection = Selection(name);
  return selection >= 0 ? ItemText(name, selection) : Text();
}

void Win32Window::SetComboText(TextView name, TextView text) {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr || combo->description->style != ComboStyle::Editable) return;
  // Typing into the text field drops the list's selection, and a system may
  // do the same for a written text; the control model keeps it.
  const int selection = ComboSelection(combo->handle);
  SetTextOf(combo->handle, text);
  if (ComboSelection(combo->handle) != selection) SelectInListOnly(combo->handle, selection);
}

bool Win32Window::IsChecked(TextView name) const {
  const Control* box = Find(name, ControlType::CheckBox);
  return box != nullptr && SendMessageW(box->handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Window::SetChecked(TextView name, bool checked) {
  if (const Control* box = Find(name, ControlType::CheckBox)) {
    SendMessageW(box->handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void Win32Window::SetEventListener(ControlEventListener listener) {
  listener_ = std::move(listener);
}

int Win32Window::Width() const { return width_; }

void Win32Window::SetWidth(int width) {
  width_ = width;
  if (window_ == nullptr) return;
  ApplyTabStops();
  const SIZE size = PhysicalSize(width_, description_.height);
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (window_ != nullptr) PostMessageW(window_, kDestroyMessage, 0, 0);
}

bool Win32Window::IsDestroyed() const { return destroyed_; }

void Win32Window::ShowMessage(TextView text, MessageKind kind) {
  MessageBoxW(window_, WideFromCp936(text).c_str(), WideFromCp936(description_.title).c_str(),
              MB_OK | MessageBoxIconOf(kind));
}

bool Win32Window::AskYesNo(TextView question) {
  return MessageBoxW(window_, WideFromCp936(question).c_str(),
                     WideFromCp936(description_.title).c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Win32Window::SetLabelText(TextView name, TextView text, bool red) {
  Control* label = Find(name, ControlType::Label);
  if (label == nullptr) return;
  label->red = red;
  SetTextOf(label->handle, text);
  InvalidateRect(label->handle, nullptr, TRUE);
}

Text Win32Window::LabelText(TextView name) const {
  const Control* label = Find(name, ControlType::Label);
  return label ? TextOf(label->handle) : Text();
}

bool Win32Window::IsLabelRed(TextView name) const {
  const Control* label = Find(name, ControlType::Label);
  return label != nullptr && (label->red || label->description->colour == TextColour::Red);
}

void Win32Window::SetToolTip(TextView name, TextView text) {
  const auto found = indexByName_.find(name);
  if (found == indexByName_.end() || window_ == nullptr) return;
  HWND control = controls_[found->second].handle;
  if (control == nullptr) return;
  if (toolTips_ == nullptr) {
    toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    if (toolTips_ == nullptr) return;
    SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, Scaled(600));
  }
  std::wstring wide = WideFromCp936(text);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = nullptr;  // asks whether the tool is there, copying no text
  const bool known = SendMessageW(toolTips_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
  tool.lpszText = wide.data();
  if (wide.empty()) {
    if (known) SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else if (known) {
    SendMessageW(toolTips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

Text Win32Window::Caption(TextView name) const {
  const Control* button = Find(name, ControlType::Button);
  return button ? TextOf(button->handle) : Text();
}

void Win32Window::SetCaption(TextView name, TextView caption) {
  if (const Control* button = Find(name, ControlType::Button)) SetTextOf(button->handle, caption);
}

CalendarDate Win32Window::Date(TextView name) const {
  const Control* picker = Find(name, ControlType::DatePicker);
  SYSTEMTIME time{};
  if (picker == nullptr || SendMessageW(picker->handle, DTM_GETSYSTEMTIME, 0,
                                        reinterpret_cast<LPARAM>(&time)) != GDT_VALID) {
    return {};
  }
  return {time.wYear, time.wMonth, time.wDay};
}

void Win32Window::SetDate(TextView name, const CalendarDate& date) {
  const Control* picker = Find(name, ControlType::DatePicker);
  if (picker == nullptr) return;
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(date.year);
  time.wMonth = static_cast<WORD>(date.month);
  time.wDay = static_cast<WORD>(date.day);
  SendMessageW(picker->handle, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void Win32Window::SetPicture(TextView name, const Bytes& bytes) {
  if (const Control* picture = Find(name, ControlType::PictureBox)) {
    SetPictureBoxImage(picture->handle, bytes);
  }
}

Text Win32Window::DialogFileName(TextView name) const {
  const Control* dialog = Find(name, ControlType::OpenFileDialog);
  return dialog ? dialog->fileName : Text();
}

void Win32Window::SetDialogFileName(TextView name, TextView fileName) {
  if (Control* dialog = Find(name, ControlType::OpenFileDialog)) dialog->fileName = Text(fileName);
}

const Win32Window::Control* Win32Window::ControlAround(HWND handle) const {
  // The focus may be in a part of a control (the text field of a combo box).
  for (; handle != nullptr && handle != window_; handle = GetParent(handle)) {
    if (const Control* control = FindByHandle(handle)) return control;
  }
  return nullptr;
}

bool Win32Window::TranslateKeyboard(MSG& message) {
  if (window_ == nullptr || destroyed_) return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    const Control* control = ControlAround(message.hwnd);
    if (control != nullptr &&
        FindEventBinding(description_, control->description->name, ControlEvent::EnterPressed)) {
      // A held key repeats; it presses once.
      const bool repeated = (message.lParam & (1L << 30)) != 0;
      if (!repeated) Raise(control->description->name, ControlEvent::EnterPressed);
      return true;
    }
  }
  // Tab and the arrow keys between the controls; Esc and an unbound Enter
  // become commands of no control, which the window ignores.
  return IsDialogMessageW(window_, &message) != FALSE;
}

int RunMessageLoop(Win32Window& window) {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.TranslateKeyboard(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace tarnwick
