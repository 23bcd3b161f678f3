/*
 * Reads, writes and deletes string values and keys under a fixed root path in HKEY_CURRENT_USER,
 * each key given relative to that root and joined to it by PathOf after conversion from code page
 * 936. Every call opens its key afresh and closes it through UniqueKey, so the object holds no
 * handle between calls.
 */
#include "host/win32/win32_user_classes_registry.h"

#include <windows.h>

#include <cwchar>
#include <utility>

#include "host/code_page.h"

namespace tarnwick {
namespace {

// An open registry key, closed when it goes.
class UniqueKey {
 public:
  UniqueKey() = default;
  ~UniqueKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  UniqueKey(const UniqueKey&) = delete;
  UniqueKey& operator=(const UniqueKey&) = delete;

  HKEY get() const { return key_; }
  HKEY* out() { return &key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

Win32UserClassesRegistry::Win32UserClassesRegistry(std::wstring root) : root_(std::move(root)) {}

std::wstring Win32UserClassesRegistry::PathOf(const HostText& key) const {
  // An empty key names the root itself; "a\b" becomes the root followed by "\a\b".
  return key.empty() ? root_ : root_ + L"\\" + WideFromCp936(key);
}

bool Win32UserClassesRegistry::KeyExists(const HostText& key) {
  UniqueKey opened;
  return RegOpenKeyExW(HKEY_CURRENT_USER, PathOf(key).c_str(), 0, KEY_READ, opened.out()) ==
         ERROR_SUCCESS;
}

std::optional<HostText> Win32UserClassesRegistry::ReadText(const HostText& key,
                                                           const HostText& name) {
  const std::wstring path = PathOf(key);
  const std::wstring value = WideFromCp936(name);
  DWORD bytes = 0;
  // RRF_NOEXPAND: a REG_EXPAND_SZ is read as written, never expanded.
  constexpr DWORD kFlags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  // The first call asks only for the size in bytes; the buffer gets one wide character more, so a
  // value stored without its terminator still ends in one.
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), value.c_str(), kFlags, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), value.c_str(), kFlags, nullptr, text.data(),
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Cuts at the first null: "abc" stored with its terminator is 8 bytes, giving a buffer of 5
  // characters, trimmed to 3.
  text.resize(wcsnlen(text.c_str(), text.size()));
  return Cp936FromWide(text);
}

bool Win32UserClassesRegistry::WriteText(const HostText& key, const HostText& name,
                                         const HostText& value) {
  UniqueKey opened;
  // Creates the key, and any missing keys on its path, when it is not there yet.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, PathOf(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, opened.out(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const std::wstring text = WideFromCp936(value);
  // The size counts the terminator: "ab" is stored as 6 bytes.
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(opened.get(), WideFromCp936(name).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()), bytes) == ERROR_SUCCESS;
}

bool Win32UserClassesRegistry::DeleteKeyTree(const HostText& key) {
  // Never the root itself: an empty key would name every class of the user.
  if (key.empty()) return false;
  const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, PathOf(key).c_str());
  // A key that is already gone counts as deleted.
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool Win32UserClassesRegistry::DeleteKeyIfEmpty(const HostText& key) {
  if (key.empty()) return false;
  const std::wstring path = PathOf(key);
  {
    // The key is opened in an inner block so its handle is closed before the delete; a missing
    // key, a subkey or any value gives false.
    UniqueKey opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, opened.out()) !=
        ERROR_SUCCESS) {
      return false;
    }
    DWORD keys = 0;
    DWORD values = 0;
    if (RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        keys != 0 || values != 0) {
      return false;
    }
  }
  return RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
}

}  // namespace tarnwick
