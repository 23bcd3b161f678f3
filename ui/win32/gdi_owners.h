// Small owners of GDI and USER resources, so that nothing the window draws
// with is freed by hand: each frees (or gives back) what it holds once,
// when it goes.
#pragma once

#include <windows.h>

#include <utility>

namespace tarnwick {

// A handle freed by `Free` when its owner goes or takes another one.
template <typename Handle, BOOL(WINAPI* Free)(Handle)>
class OwnedGdiHandle {
 public:
  OwnedGdiHandle() = default;
  explicit OwnedGdiHandle(Handle handle) : handle_(handle) {}
  OwnedGdiHandle(OwnedGdiHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedGdiHandle& operator=(OwnedGdiHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  OwnedGdiHandle(const OwnedGdiHandle&) = delete;
  OwnedGdiHandle& operator=(const OwnedGdiHandle&) = delete;
  ~OwnedGdiHandle() { Reset(nullptr); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset(Handle handle) {
    if (handle_ != nullptr) Free(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

inline BOOL WINAPI DeleteFontHandle(HFONT font) { return DeleteObject(font); }
inline BOOL WINAPI DeleteBitmapHandle(HBITMAP bitmap) { return DeleteObject(bitmap); }

using OwnedFont = OwnedGdiHandle<HFONT, DeleteFontHandle>;
using OwnedBitmap = OwnedGdiHandle<HBITMAP, DeleteBitmapHandle>;
using OwnedIcon = OwnedGdiHandle<HICON, DestroyIcon>;
using OwnedMemoryDC = OwnedGdiHandle<HDC, DeleteDC>;

// A window's device context, given back when done.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  ~WindowDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// The painting of a window's invalid part, between BeginPaint and EndPaint.
class WindowPaint {
 public:
  explicit WindowPaint(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  WindowPaint(const WindowPaint&) = delete;
  WindowPaint& operator=(const WindowPaint&) = delete;
  ~WindowPaint() { EndPaint(window_, &paint_); }
  HDC get() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// An object selected into a device context for a while; the one it
// replaced is selected back when done.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace tarnwick
