// Win32Window's layout: its width, the controls' places scaled to the
// window's DPI and following its changes, the fonts and icons for that DPI,
// and the width of a combo box's dropped list.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "ui/win32/program_resources.h"
#include "ui/win32/win32_window.h"
#include "ui/win32/win32_window_internals.h"

namespace tarnwick {
namespace {

// Every control's text is in this font unless its description asks for another.
constexpr int kDefaultFontHeight = 12;
constexpr wchar_t kFontFace[] = L"Microsoft YaHei UI";
// The height of a combo box's list when dropped down, at 96 DPI.
constexpr int kDroppedListHeight = 220;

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

}  // namespace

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

int Win32Window::Width() const { return width_; }

void Win32Window::SetWidth(int width) {
  width_ = width;
  if (window_ == nullptr) return;
  ApplyTabStops();
  const SIZE size = PhysicalSize(width_, description_.height);
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Win32Window::Scaled(int length) const {
  return MulDiv(length, static_cast<int>(dpi_), kDesignDpi);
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

void Win32Window::OnDpiChanged(UINT dpi, const RECT& suggested) {
  ApplyDpi(dpi);
  const SIZE size = PhysicalSize(width_, description_.height);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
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

}  // namespace tarnwick
