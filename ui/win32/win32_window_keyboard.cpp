// Win32Window's keyboard: the tab stops of the controls in view, and the
// keys the window handles before a message is dispatched (Tab, Enter).
#include <windows.h>

#include "ui/win32/win32_window.h"

namespace tarnwick {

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

void Win32Window::SetFocus(TextView name) {
  HWND control = ControlHandle(name);
  if (control == nullptr) return;
  ::SetFocus(control);
  // A message box that closes later gives the focus back here, not to the
  // control that had it before.
  focusBeforeDeactivation_ = control;
}

}  // namespace tarnwick
