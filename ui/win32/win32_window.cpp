// Win32Window's messages: the window procedure and its dispatch into
// control events, the hand-off from workers, showing and destroying the
// window, finding its controls, and the thread's message loop.
#include "ui/win32/win32_window.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "host/code_page.h"
#include "ui/win32/picture_box.h"
#include "ui/win32/win32_window_internals.h"

namespace tarnwick {
namespace {

constexpr UINT kDestroyMessage = WM_APP + 1;
constexpr UINT kWorkFinishedMessage = WM_APP + 2;

}  // namespace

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
        ::SetFocus(focusBeforeDeactivation_);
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

void Win32Window::ShowTextEnd(HWND box) {
  // The caret at the end, and the box scrolled to show it.
  const int length = GetWindowTextLengthW(box);
  SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(length), length);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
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
  const int room = static_cast<int>(area.bottom - area.top);
  if (text.find(L'\n') != std::wstring::npos) {
    // Lines of their own (a similar project, then the name) each keep a
    // line: one too long ends in an ellipsis where it stops fitting,
    // rather than being wrapped whole onto the next line and pushing the
    // lines after it out. Those that fit are centred vertically.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int lineHeight = std::max(1, static_cast<int>(metrics.tmHeight));
    std::vector<std::wstring> lines;
    for (std::size_t start = 0;;) {
      const std::size_t end = text.find(L'\n', start);
      lines.push_back(text.substr(start, end == std::wstring::npos ? end : end - start));
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
    const int shown = std::min(static_cast<int>(lines.size()), std::max(1, room / lineHeight));
    RECT place = area;
    place.top += (room - shown * lineHeight) / 2;
    for (int i = 0; i < shown; ++i) {
      place.bottom = place.top + lineHeight;
      const bool last = i + 1 == shown && shown < static_cast<int>(lines.size());
      // The last line shown ends in an ellipsis when more lines follow.
      const std::wstring& line = lines[static_cast<std::size_t>(i)];
      const std::wstring drawn = last ? line + L" \x2026" : line;
      DrawTextW(dc, drawn.c_str(), static_cast<int>(drawn.size()), &place,
                DT_LEFT | DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS);
      place.top = place.bottom;
    }
    return;
  }
  // Broken into as many whole lines as the label holds (between Chinese
  // characters too); the last one shown ends in an ellipsis when the text
  // goes on. A text shorter than that is centred vertically.
  constexpr UINT kFormat = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL;
  RECT needed = area;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, kFormat | DT_CALCRECT);
  RECT place = area;
  const int height = static_cast<int>(needed.bottom - needed.top);
  if (height < room) place.top += (room - height) / 2;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, kFormat | DT_END_ELLIPSIS);
}

void Win32Window::Raise(TextView name, ControlEvent event) {
  if (destroyed_ || !listener_) return;
  // The listener may replace itself; the call runs on a copy.
  const ControlEventListener listener = listener_;
  listener(name, event);
}

void Win32Window::RaiseCreated() { Raise({}, ControlEvent::WindowCreated); }

void Win32Window::SetEventListener(ControlEventListener listener) {
  listener_ = std::move(listener);
}

std::function<void()> Win32Window::WorkFinishedNotifier() const {
  HWND window = window_;
  return [window] { PostMessageW(window, kWorkFinishedMessage, 0, 0); };
}

void Win32Window::SetWorkFinishedHandler(std::function<void()> handler) {
  workFinishedHandler_ = std::move(handler);
}

void Win32Window::Show(int showCommand, TextView focus) {
  if (window_ == nullptr) return;
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  HWND target = focus.empty() ? nullptr : ControlHandle(focus);
  if (target == nullptr) target = GetNextDlgTabItem(window_, nullptr, FALSE);
  if (target != nullptr) ::SetFocus(target);
}

void Win32Window::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (window_ != nullptr) PostMessageW(window_, kDestroyMessage, 0, 0);
}

bool Win32Window::IsDestroyed() const { return destroyed_; }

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
