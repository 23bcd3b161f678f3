/*
 * Implements the picture box window class. Its window procedure keeps a heap-allocated
 * PictureBoxData in GWLP_USERDATA from WM_NCCREATE to WM_NCDESTROY, and SetPictureBoxImage
 * replaces the decoded Picture it holds. Decode copies the file bytes into movable global memory
 * and wraps them in a stream for GDI+, taking each frame's delay from the file itself. Painting
 * goes through Draw, which stretches the active frame over an off-screen bitmap before copying it
 * out. For an image of more than one frame, one timer steps the active frame and is re-armed with
 * that frame's delay.
 */
#include "ui/win32/picture_box.h"

#include <windows.h>
#include <gdiplus.h>
#include <objbase.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/win32/win32_handles.h"
#include "ui/gif_frame_delays.h"
#include "ui/win32/gdi_owners.h"
#include "ui/win32/gdiplus_owners.h"

namespace tarnwick {
namespace {

namespace gdip = Gdiplus::DllExports;

constexpr wchar_t kClassName[] = L"TarnwickPictureBox";
// The only timer id, so re-arming replaces the pending interval instead of adding a second timer.
constexpr UINT_PTR kAnimationTimer = 1;
// The frame dimension of animated images (FrameDimensionTime).
constexpr GUID kTimeDimension = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};

// GDI+ for the rest of the process, started on first use.
bool GdiplusReady() {
  // A failed startup is remembered too, so every later Decode returns null without retrying.
  static const bool ready = [] {
    ULONG_PTR token = 0;
    const Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return ready;
}

// A decoded image with the stream it reads from, which must live as long:
// declared after the stream, the image goes first.
struct Picture {
  ComPtr<IStream> stream;
  OwnedImage image;
  std::vector<int> delaysMilliseconds;  // one per frame
  // Index of the active frame, kept below FrameCount by the timer's modulo step.
  unsigned current = 0;

  // Decode always pushes at least one delay, so a decoded picture never has zero frames.
  unsigned FrameCount() const { return static_cast<unsigned>(delaysMilliseconds.size()); }
};

// Returns null on empty bytes or on any failure; a partly built Picture is freed on the way out.
std::unique_ptr<Picture> Decode(const Bytes& bytes) {
  if (bytes.empty() || !GdiplusReady()) return nullptr;
  GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
  if (!memory) return nullptr;
  void* target = GlobalLock(memory.get());
  if (!target) return nullptr;
  std::memcpy(target, bytes.data(), bytes.size());
  GlobalUnlock(memory.get());
  auto picture = std::make_unique<Picture>();
  // TRUE makes the stream free the memory on release; until the hand-off below, a failure frees it
  // through GlobalMemory.
  if (FAILED(CreateStreamOnHGlobal(memory.get(), TRUE, picture->stream.out()))) return nullptr;
  memory.Release();  // the stream owns it from here on
  Gdiplus::GpImage* image = nullptr;
  if (gdip::GdipLoadImageFromStream(picture->stream.get(), &image) != Gdiplus::Ok) return nullptr;
  picture->image = OwnedImage(image);
  UINT frames = 0;
  // When the time dimension is not reported or gives 0, the image counts as one still frame.
  if (gdip::GdipImageGetFrameCount(picture->image.get(), &kTimeDimension, &frames) != Gdiplus::Ok ||
      frames == 0) {
    frames = 1;
  }
  // The decoder's own delays cannot be relied on; the file's can.
  const std::vector<int> fileDelays = GifFrameDelays(bytes);
  // One delay per decoder frame; frames beyond the file's list pass 0, so 3 frames with file
  // delays {10, 20} pass 10, 20 and 0.
  for (UINT i = 0; i < frames; ++i) {
    picture->delaysMilliseconds.push_back(
        FrameDisplayMilliseconds(i < fileDelays.size() ? fileDelays[i] : 0));
  }
  return picture;
}

struct PictureBoxData {
  std::unique_ptr<Picture> picture;
};

// Null before WM_NCCREATE and after WM_NCDESTROY, so every caller checks.
PictureBoxData* DataOf(HWND window) {
  return reinterpret_cast<PictureBoxData*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Draws the box into a device context: the image stretched over the whole
// box, or the background when it is blank.
void Draw(HWND window, HDC target, const Picture* picture) {
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // Drawn off screen first, so that a playing animation does not flicker.
  const OwnedMemoryDC bufferOwner(CreateCompatibleDC(target));
  // Compatible with the target rather than the fresh memory DC, whose default bitmap is
  // monochrome.
  const OwnedBitmap bitmap(CreateCompatibleBitmap(target, width, height));
  if (!bufferOwner || !bitmap) return;
  const HDC buffer = bufferOwner.get();
  // Declared after the DC and bitmap, so it is undone before either is freed.
  const SelectedObject drawingInto(buffer, bitmap.get());
  FillRect(buffer, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (picture != nullptr) {
    // Both go before the buffer is copied out, so that GDI+ is done with it.
    Gdiplus::GpGraphics* created = nullptr;
    if (gdip::GdipCreateFromHDC(buffer, &created) == Gdiplus::Ok) {
      const OwnedGraphics graphics(created);
      gdip::GdipSetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeHighQualityBicubic);
      gdip::GdipSetPixelOffsetMode(graphics.get(), Gdiplus::PixelOffsetModeHalf);
      // Mirrored edges, so that scaling does not fade the border pixels.
      OwnedImageAttributes attributes;
      // On failure attributes stays null and the image is drawn with default edge handling.
      gdip::GdipCreateImageAttributes(attributes.out());
      if (attributes) {
        gdip::GdipSetImageAttributesWrapMode(attributes.get(), Gdiplus::WrapModeTileFlipXY, 0,
                                             FALSE);
      }
      UINT imageWidth = 0;
      UINT imageHeight = 0;
      // The source is the whole image, so a 100x50 image in a 200x200 box is stretched 2x across
      // and 4x down, without keeping its proportions.
      gdip::GdipGetImageWidth(picture->image.get(), &imageWidth);
      gdip::GdipGetImageHeight(picture->image.get(), &imageHeight);
      gdip::GdipDrawImageRectRectI(graphics.get(), picture->image.get(), 0, 0, width, height, 0, 0,
                                   static_cast<INT>(imageWidth), static_cast<INT>(imageHeight),
                                   Gdiplus::UnitPixel, attributes.get(), nullptr, nullptr);
    }
  }
  // Copied out even without a picture, so a blank box shows the background colour.
  BitBlt(target, 0, 0, width, height, buffer, 0, 0, SRCCOPY);
}

void ScheduleNextFrame(HWND window, const Picture& picture) {
  // The delay is that of the frame on screen; a still image kills any timer left from a previous
  // animation.
  if (picture.FrameCount() > 1) {
    SetTimer(window, kAnimationTimer,
             static_cast<UINT>(picture.delaysMilliseconds[picture.current]), nullptr);
  } else {
    KillTimer(window, kAnimationTimer);
  }
}

LRESULT CALLBACK PictureBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new PictureBoxData));
      break;
    case WM_NCDESTROY:
      // No timer outlives the window, and the cleared pointer makes later lookups read null.
      KillTimer(window, kAnimationTimer);
      delete DataOf(window);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    case WM_ERASEBKGND:
      // Claiming the erase avoids a flash of background before each frame.
      return 1;  // painting covers everything
    case WM_PAINT: {
      const PictureBoxData* data = DataOf(window);
      const WindowPaint paint(window);
      Draw(window, paint.get(), data ? data->picture.get() : nullptr);
      return 0;
    }
    // wParam carries the DC to draw into; nothing is validated here.
    case WM_PRINTCLIENT: {
      const PictureBoxData* data = DataOf(window);
      Draw(window, reinterpret_cast<HDC>(wParam), data ? data->picture.get() : nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kAnimationTimer) {
        PictureBoxData* data = DataOf(window);
        if (data == nullptr || !data->picture) return 0;
        Picture& picture = *data->picture;
        // Wraps around: with 3 frames, frame 2 steps to (2+1)%3 = 0. A stray tick after a still
        // image replaced an animation gives (0+1)%1 = 0.
        picture.current = (picture.current + 1) % picture.FrameCount();
        gdip::GdipImageSelectActiveFrame(picture.image.get(), &kTimeDimension, picture.current);
        // No erase; Draw covers the whole client area.
        InvalidateRect(window, nullptr, FALSE);
        ScheduleNextFrame(window, picture);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      // Code in the high word and the box's own handle in lParam, the form Win32Window::OnCommand
      // reads.
      SendMessageW(GetParent(window), WM_COMMAND,
                   MAKEWPARAM(GetDlgCtrlID(window), kPictureBoxPressed),
                   reinterpret_cast<LPARAM>(window));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterPictureBoxClass() {
  // A failed registration is not retried; CreateWindowExW then returns null.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PictureBoxProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

HWND CreatePictureBox(HWND parent, int id, DWORD style) {
  RegisterPictureBoxClass();
  // Created at zero size for the caller to place; the id goes in the menu slot, which is a child
  // window's control id.
  return CreateWindowExW(0, kClassName, L"", WS_CHILD | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

void SetPictureBoxImage(HWND pictureBox, const Bytes& bytes) {
  PictureBoxData* data = DataOf(pictureBox);
  if (data == nullptr) return;
  // Replaces the old picture (image, then stream); the new one starts at frame 0.
  data->picture = Decode(bytes);
  if (data->picture) {
    ScheduleNextFrame(pictureBox, *data->picture);
  } else {
    KillTimer(pictureBox, kAnimationTimer);
  }
  InvalidateRect(pictureBox, nullptr, FALSE);
}

PictureBoxState PictureBoxStateOf(HWND pictureBox) {
  const PictureBoxData* data = DataOf(pictureBox);
  // A blank box reports all zeros; the delay is given only for an animation.
  if (data == nullptr || !data->picture) return {};
  const Picture& picture = *data->picture;
  return {.frameCount = picture.FrameCount(),
          .currentFrame = picture.current,
          .currentDelayMilliseconds =
              picture.FrameCount() > 1 ? picture.delaysMilliseconds[picture.current] : 0};
}

}  // namespace tarnwick
