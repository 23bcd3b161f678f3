// Thin owners of Win32 handles and COM interfaces.
#pragma once

#include <windows.h>

#include <utility>

namespace tarnwick {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  void Reset() {
    if (valid()) CloseHandle(handle_);
    handle_ = nullptr;
  }
  // Gives up ownership, for a caller that closes the handle itself and
  // needs to see whether closing failed.
  HANDLE Release() { return std::exchange(handle_, nullptr); }

 private:
  HANDLE handle_ = nullptr;
};

// Owns a search handle of FindFirstFileW and its kin, closed by FindClose.
class UniqueFindHandle {
 public:
  explicit UniqueFindHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueFindHandle() {
    if (valid()) FindClose(handle_);
  }
  UniqueFindHandle(const UniqueFindHandle&) = delete;
  UniqueFindHandle& operator=(const UniqueFindHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Owns memory a system call allocated for its caller, given back by `Free`
// when the owner goes.
template <typename Pointer, auto Free>
class SystemMemory {
 public:
  SystemMemory() = default;
  explicit SystemMemory(Pointer pointer) : pointer_(pointer) {}
  ~SystemMemory() {
    if (pointer_ != nullptr) Free(pointer_);
  }
  SystemMemory(const SystemMemory&) = delete;
  SystemMemory& operator=(const SystemMemory&) = delete;

  Pointer get() const { return pointer_; }
  Pointer* out() { return &pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // Gives up ownership to a call that takes the memory over.
  Pointer Release() { return std::exchange(pointer_, nullptr); }

 private:
  Pointer pointer_ = nullptr;
};

// Memory of the COM task allocator: a path of SHGetKnownFolderPath, an item
// list of the shell.
template <typename Pointer>
using TaskMemory = SystemMemory<Pointer, CoTaskMemFree>;
// Memory of the local heap: a text of FormatMessage's own allocating.
template <typename Pointer>
using LocalMemory = SystemMemory<Pointer, LocalFree>;
// A movable global memory block, as CreateStreamOnHGlobal takes one.
using GlobalMemory = SystemMemory<HGLOBAL, GlobalFree>;

// Owns one reference of a COM interface.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (pointer_) pointer_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  Interface** out() { return &pointer_; }
  void** outVoid() { return reinterpret_cast<void**>(&pointer_); }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

// COM for the current thread for as long as the object lives.
class ComScope {
 public:
  ComScope()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

}  // namespace tarnwick
