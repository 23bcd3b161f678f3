// What the files of Win32Window share, for them alone: the top-level
// window's styles, the DPI that the description's places are given at, and
// small helpers on child windows.
#pragma once

#include <windows.h>

#include "ui/win32/win32_window.h"

namespace tarnwick {

constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
constexpr UINT kDesignDpi = 96;

// The text of a child window.
Text TextOf(HWND handle);

// Widens a combo box's dropped list, never narrower than the box, so that
// its longest item shows whole.
void FitDroppedWidth(HWND combo);

}  // namespace tarnwick
