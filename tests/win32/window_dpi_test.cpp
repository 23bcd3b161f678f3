// The real window at another DPI: places and fonts scale with it, the
// window grows so that every control lies inside its client area, and the
// widths the commands speak of stay those of 96 DPI.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/naming/name_check.h"
#include "creation/creation_run_texts.h"
#include "host/code_page.h"
#include "ui/creation_press.h"
#include "ui/win32/win32_window.h"

namespace tarnwick {
namespace {

using namespace control_names;

RECT PlaceOf(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int FontHeightOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight;
}

// How far the ink of a control's one-line text reaches, in its own font: the
// advance of all characters but the last, then the last one's left bearing
// and ink. A full-width colon ends most labels, and only its dots need room.
int TextInkWidthOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  if (text.empty()) return 0;
  HDC dc = GetDC(control);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE leading{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()) - 1, &leading);
  ABC last{};
  GetCharABCWidthsW(dc, text.back(), text.back(), &last);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return leading.cx + last.abcA + static_cast<int>(last.abcB);
}

// The height a wrapping label's text needs at the label's width.
int WrappedTextHeightOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  RECT rect;
  GetClientRect(control, &rect);
  HDC dc = GetDC(control);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return rect.bottom - rect.top;
}

class WindowDpiTest : public ::testing::TestWithParam<UINT> {
 protected:
  WindowDpiTest() {
    if (GetParam() != window_.Dpi()) {
      RECT suggested{100, 50, 100 + MulDiv(1000, GetParam(), 96), 50 + MulDiv(305, GetParam(), 96)};
      SendMessageW(window_.Handle(), WM_DPICHANGED, MAKEWPARAM(GetParam(), GetParam()),
                   reinterpret_cast<LPARAM>(&suggested));
    }
  }
  ~WindowDpiTest() override {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  int Scaled(int length) const { return MulDiv(length, static_cast<int>(GetParam()), 96); }

  Win32Window window_;
};

TEST_P(WindowDpiTest, PlacesAndFontsScale) {
  ASSERT_EQ(window_.Dpi(), GetParam());
  if (GetParam() != 96) {
    RECT outer;
    GetWindowRect(window_.Handle(), &outer);
    EXPECT_EQ(std::pair(outer.left, outer.top), std::pair(100L, 50L)) << "where the system says";
  }
  for (const ControlDescription& control : MainWindowDescription().controls) {
    if (!control.place) continue;
    HWND handle = window_.ControlHandle(control.name);
    const RECT place = PlaceOf(handle);
    EXPECT_EQ(place.left, Scaled(control.place->left)) << control.name;
    EXPECT_EQ(place.top, Scaled(control.place->top)) << control.name;
    EXPECT_EQ(place.right - place.left, Scaled(control.place->width)) << control.name;
    EXPECT_EQ(place.bottom - place.top, Scaled(control.place->height)) << control.name;
    if (control.type == ControlType::Label || control.type == ControlType::Button ||
        control.type == ControlType::EditBox || control.type == ControlType::ComboBox ||
        control.type == ControlType::CheckBox) {
      const int pixels = control.font == LabelFont::Heading ? 14 : 12;
      EXPECT_EQ(FontHeightOf(handle), -Scaled(pixels)) << control.name;
    }
  }
}

TEST_P(WindowDpiTest, EveryControlLiesInsideTheClientArea) {
  for (const int width : {1000, 380}) {
    window_.SetWidth(width);
    EXPECT_EQ(window_.Width(), width) << "in the pixels the commands know";
    RECT client;
    GetClientRect(window_.Handle(), &client);
    for (const ControlDescription& control : MainWindowDescription().controls) {
      // Collapsed, only the main panel has to be seen; the rest is cut off.
      if (!control.place || (width == 380 && control.place->left >= 384)) continue;
      const RECT place = PlaceOf(window_.ControlHandle(control.name));
      EXPECT_GE(place.left, 0) << control.name;
      EXPECT_GE(place.top, 0) << control.name;
      EXPECT_LE(place.right, client.right) << control.name << " at width " << width;
      EXPECT_LE(place.bottom, client.bottom) << control.name << " at width " << width;
    }
  }
}

TEST_P(WindowDpiTest, TextsAreNotCut) {
  for (const ControlDescription& control : MainWindowDescription().controls) {
    if (control.type != ControlType::Label && control.type != ControlType::Button &&
        control.type != ControlType::CheckBox) {
      continue;
    }
    HWND handle = window_.ControlHandle(control.name);
    RECT client;
    GetClientRect(handle, &client);
    if (control.type == ControlType::CheckBox) {
      // The box itself and the gap after it come before the text.
      const int box = GetSystemMetricsForDpi(SM_CXMENUCHECK, GetParam()) + Scaled(4);
      EXPECT_LE(box + TextInkWidthOf(handle), client.right) << control.name;
    } else if (control.wrapsLines) {
      EXPECT_LE(WrappedTextHeightOf(handle), client.bottom) << control.name;
    } else {
      EXPECT_LE(TextInkWidthOf(handle), client.right) << control.name;
    }
  }
}

// A control's client area as it paints itself, 0x00RRGGBB, row by row.
struct PaintedPixels {
  int width = 0;
  std::vector<std::uint32_t> pixels;
};

PaintedPixels PaintedPixelsOf(HWND control) {
  RECT client;
  GetClientRect(control, &client);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.right;
  info.bmiHeader.biHeight = -client.bottom;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  PaintedPixels painted{client.right, {first, first + client.right * client.bottom}};
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return painted;
}

// Which rows of a part of a control (client coordinates) hold ink of the
// kind `isInk` tells, as the control paints itself.
template <typename IsInk>
std::vector<bool> InkedRowsOf(HWND control, const RECT& part, IsInk isInk) {
  const PaintedPixels painted = PaintedPixelsOf(control);
  std::vector<bool> rows(static_cast<std::size_t>(part.bottom - part.top), false);
  for (int y = part.top; y < part.bottom; ++y) {
    for (int x = part.left; x < part.right; ++x) {
      const std::uint32_t pixel = painted.pixels[y * painted.width + x];
      if (isInk((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)) {
        rows[static_cast<std::size_t>(y - part.top)] = true;
      }
    }
  }
  return rows;
}

// The column right of the rightmost dark ink in a part of a control; its
// left edge when there is none.
int RightOfDarkInkIn(HWND control, const RECT& part) {
  const PaintedPixels painted = PaintedPixelsOf(control);
  int right = part.left;
  for (int y = part.top; y < part.bottom; ++y) {
    for (int x = part.left; x < part.right; ++x) {
      const std::uint32_t pixel = painted.pixels[y * painted.width + x];
      if (((pixel >> 16) & 0xFF) < 100 && ((pixel >> 8) & 0xFF) < 100 && (pixel & 0xFF) < 100) {
        right = std::max(right, x + 1);
      }
    }
  }
  return right;
}

std::vector<bool> RedRowsOf(HWND control) {
  RECT client;
  GetClientRect(control, &client);
  return InkedRowsOf(control, client, [](unsigned red, unsigned green, unsigned blue) {
    return red > 160 && green < 110 && blue < 110;
  });
}

// The rows above the first inked one and below the last one.
std::pair<int, int> MarginsOf(const std::vector<bool>& rows) {
  const auto first = std::find(rows.begin(), rows.end(), true) - rows.begin();
  const auto last = rows.rend() - std::find(rows.rbegin(), rows.rend(), true);
  return {static_cast<int>(first), static_cast<int>(rows.size()) - static_cast<int>(last)};
}

// The runs of inked rows: one per line of text.
int LinesOf(const std::vector<bool>& rows) {
  int lines = 0;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y] && (y == 0 || !rows[y - 1])) ++lines;
  }
  return lines;
}

// A refusal and its advice take two lines on the name line, which lies
// between the output folder's row and the buttons without touching them.
TEST_P(WindowDpiTest, NameLineShowsALongRefusalOnTwoLinesClearOfItsNeighbours) {
  HWND line = window_.ControlHandle(kNameLine);
  const RECT place = PlaceOf(line);
  for (const char* neighbour : {kOutputDirectoryBox, "按钮2", "按钮1", kSettingsPanelButton}) {
    const RECT other = PlaceOf(window_.ControlHandle(neighbour));
    RECT overlap;
    EXPECT_FALSE(IntersectRect(&overlap, &place, &other)) << neighbour;
  }

  window_.SetLabelText(kNameLine, kMissingOutputDirectoryMessage, true);
  const std::vector<bool> rows = RedRowsOf(line);
  ASSERT_EQ(LinesOf(rows), 1);
  const auto [above, below] = MarginsOf(rows);
  EXPECT_LE(std::abs(above - below), Scaled(4)) << "one line sits in the middle";

  window_.SetLabelText(kNameLine, TemplateHoldsFolderMessage("D:\\设计院\\模板库\\住宅项目"), true);
  EXPECT_EQ(LinesOf(RedRowsOf(line)), 2);
}

// A similar project and the name on lines of their own: a similar name too
// long for its line is cut with an ellipsis where it stops fitting, not
// wrapped whole onto the next line, which would push the name out.
TEST_P(WindowDpiTest, NameLineCutsALongLineWhereItStopsFitting) {
  HWND line = window_.ControlHandle(kNameLine);
  window_.SetLabelText(kNameLine,
                       "已有同名项目：2511BJ北京某项目ResidentialTowerPhaseTwoNorthSiteBlockA\n"
                       "将创建：2612BJ北京某项目",
                       false);
  const auto dark = [](unsigned red, unsigned green, unsigned blue) {
    return red < 100 && green < 100 && blue < 100;
  };
  RECT client;
  GetClientRect(line, &client);
  const std::vector<bool> rows = InkedRowsOf(line, client, dark);
  ASSERT_EQ(LinesOf(rows), 2);
  RECT firstLine = client;
  firstLine.bottom = client.bottom / 2;
  EXPECT_GE(RightOfDarkInkIn(line, firstLine), client.right - Scaled(16))
      << "the first line is filled up to the ellipsis";
}

// The controls added to the settings panel's first row (the number format
// and the register box) cover no other control at any DPI.
TEST_P(WindowDpiTest, TheNumberControlsCoverNoOtherControl) {
  for (const char* name : {"标签21", kNumberFormatBox, kRegisterCheckBox, kShellVerbCheckBox}) {
    const RECT place = PlaceOf(window_.ControlHandle(name));
    for (const ControlDescription& control : MainWindowDescription().controls) {
      if (!control.place || Text(control.name) == name) continue;
      const RECT other = PlaceOf(window_.ControlHandle(control.name));
      RECT overlap;
      EXPECT_FALSE(IntersectRect(&overlap, &place, &other)) << name << " and " << control.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, WindowDpiTest, ::testing::Values(96u, 120u, 144u, 192u),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace tarnwick
