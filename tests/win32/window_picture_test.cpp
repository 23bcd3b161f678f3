// The picture box of the real window: images decoded from bytes, stretched
// over the whole box, animated GIFs playing with the delays their files
// state, the hand pointer and the press of the left button.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/window_messages.h"
#include "ui/win32/picture_box.h"
#include "ui/win32/win32_window.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::PumpMessages;

// A GIF of 1 x 1 pixel with two frames: red for 0.30 s, then blue for 0.50 s.
constexpr char kRedThenBlueFile[] =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00"
    "\xFF\x00\x00\x00\x00\xFF"                     // colour table: red, blue
    "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  // loop for ever
    "\x21\xF9\x04\x04\x1E\x00\x00\x00"             // 30 hundredths
    "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"     // image descriptor
    "\x02\x02\x44\x01\x00"                         // colour 0
    "\x21\xF9\x04\x04\x32\x00\x00\x00"             // 50 hundredths
    "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
    "\x02\x02\x4C\x01\x00"  // colour 1
    "\x3B";
const Bytes kRedThenBlue(kRedThenBlueFile, sizeof kRedThenBlueFile - 1);

// The same file up to the end of its first frame: a still picture.
constexpr std::size_t kFirstFrameEnd = 61;
const Bytes kRedStill = kRedThenBlue.substr(0, kFirstFrameEnd) + "\x3B";

class WindowPictureTest : public ::testing::Test {
 protected:
  WindowPictureTest() {
    window_.SetEventListener(
        [this](TextView name, ControlEvent event) { events_.emplace_back(Text(name), event); });
  }
  ~WindowPictureTest() override { PumpMessages(); }

  HWND Box() const { return window_.ControlHandle(kPromotionPicture); }
  PictureBoxState State() const { return PictureBoxStateOf(Box()); }

  // The box's pixels at the corners and the centre, as it paints itself.
  std::vector<COLORREF> Pixels() const {
    RECT client;
    GetClientRect(Box(), &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SendMessageW(Box(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    const int right = client.right - 1;
    const int bottom = client.bottom - 1;
    std::vector<COLORREF> pixels = {GetPixel(dc, 0, 0), GetPixel(dc, right, 0),
                                    GetPixel(dc, 0, bottom), GetPixel(dc, right, bottom),
                                    GetPixel(dc, right / 2, bottom / 2)};
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
  }
  static std::vector<COLORREF> All(COLORREF colour) { return std::vector<COLORREF>(5, colour); }

  Win32Window window_;
  std::vector<std::pair<Text, ControlEvent>> events_;
};

TEST_F(WindowPictureTest, StartsBlank) {
  EXPECT_EQ(State().frameCount, 0u);
  EXPECT_EQ(Pixels(), All(GetSysColor(COLOR_BTNFACE)));
  EXPECT_FALSE(GetWindowLongPtrW(Box(), GWL_STYLE) & WS_BORDER);
  EXPECT_FALSE(GetWindowLongPtrW(Box(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(GetWindowLongPtrW(Box(), GWL_STYLE) & WS_TABSTOP);
}

TEST_F(WindowPictureTest, StillImageFillsTheWholeBox) {
  window_.SetPicture(kPromotionPicture, kRedStill);
  EXPECT_EQ(State().frameCount, 1u);
  EXPECT_EQ(State().currentDelayMilliseconds, 0) << "a still image does not play";
  EXPECT_EQ(Pixels(), All(RGB(255, 0, 0)));
}

TEST_F(WindowPictureTest, AnimationPlaysWithTheFilesDelays) {
  window_.SetPicture(kPromotionPicture, kRedThenBlue);
  ASSERT_EQ(State().frameCount, 2u);
  EXPECT_EQ(State().currentFrame, 0u);
  EXPECT_EQ(State().currentDelayMilliseconds, 300);
  EXPECT_EQ(Pixels(), All(RGB(255, 0, 0)));

  // Wait for the next frame; the deadline is far beyond the frame's delay.
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (State().currentFrame == 0 && GetTickCount64() < deadline) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    PumpMessages();
  }
  ASSERT_EQ(State().currentFrame, 1u);
  EXPECT_EQ(State().currentDelayMilliseconds, 500);
  EXPECT_EQ(Pixels(), All(RGB(0, 0, 255)));
}

TEST_F(WindowPictureTest, EmptyOrUndecodableBytesLeaveItBlank) {
  for (const Bytes& bytes :
       {Bytes(), Bytes("<html>404 Not Found</html>"), kRedThenBlue.substr(0, 13)}) {
    window_.SetPicture(kPromotionPicture, kRedThenBlue);
    window_.SetPicture(kPromotionPicture, bytes);
    EXPECT_EQ(State().frameCount, 0u) << bytes;
    EXPECT_EQ(Pixels(), All(GetSysColor(COLOR_BTNFACE))) << bytes;
  }
}

TEST_F(WindowPictureTest, HandPointerAndThePressOfTheLeftButton) {
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(Box(), GCLP_HCURSOR)),
            LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
  SendMessageW(Box(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(Box(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  SendMessageW(Box(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(events_, (std::vector<std::pair<Text, ControlEvent>>{
                         {kPromotionPicture, ControlEvent::LeftMouseDown}}))
      << "on the press of the left button only";
}

}  // namespace
}  // namespace tarnwick
