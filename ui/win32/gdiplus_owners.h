// Owners of the GDI+ objects the picture box draws with, through GDI+'s
// flat interface: each is disposed of once, when its owner goes. Apart
// from gdi_owners.h so that only a file drawing with GDI+ includes it.
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <utility>

namespace tarnwick {

// An object of GDI+'s flat interface, disposed of by `Dispose`.
template <typename Object, Gdiplus::GpStatus(WINGDIPAPI* Dispose)(Object*)>
class OwnedGdiplusObject {
 public:
  OwnedGdiplusObject() = default;
  explicit OwnedGdiplusObject(Object* object) : object_(object) {}
  OwnedGdiplusObject(OwnedGdiplusObject&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)) {}
  OwnedGdiplusObject& operator=(OwnedGdiplusObject&& other) noexcept {
    if (this != &other) {
      if (object_ != nullptr) Dispose(object_);
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  OwnedGdiplusObject(const OwnedGdiplusObject&) = delete;
  OwnedGdiplusObject& operator=(const OwnedGdiplusObject&) = delete;
  ~OwnedGdiplusObject() {
    if (object_ != nullptr) Dispose(object_);
  }

  Object* get() const { return object_; }
  Object** out() { return &object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  Object* object_ = nullptr;
};

using OwnedImage = OwnedGdiplusObject<Gdiplus::GpImage, Gdiplus::DllExports::GdipDisposeImage>;
using OwnedGraphics =
    OwnedGdiplusObject<Gdiplus::GpGraphics, Gdiplus::DllExports::GdipDeleteGraphics>;
using OwnedImageAttributes =
    OwnedGdiplusObject<Gdiplus::GpImageAttributes, Gdiplus::DllExports::GdipDisposeImageAttributes>;

}  // namespace tarnwick
