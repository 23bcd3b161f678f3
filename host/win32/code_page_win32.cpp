/*
 * Converts text between code page 936 bytes, UTF-16 and UTF-8 using the Win32 conversion calls.
 * Each conversion calls once with no buffer to learn the length, then again to fill a string of
 * that size. Conversions between code page 936 and UTF-8 pass through UTF-16, and the optional
 * `lossless` flag reports whether any character had no form in the target.
 */
#include <windows.h>

#include "host/code_page.h"

namespace tarnwick {

std::wstring WideFromCp936(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With a null buffer the call returns only the number of UTF-16 units needed.
  const int length = MultiByteToWideChar(936, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(936, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Cp936FromWide(std::wstring_view text, bool* lossless) {
  // Set before the empty check, so empty input reports true.
  if (lossless) *lossless = true;
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  // No best-fit mappings: a character without a code page 936 form must not
  // quietly become a look-alike ("¹" as "1"), as it does not on Linux either.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(936, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(936, flags, text.data(), size, narrow.data(), length, nullptr, &usedDefault);
  // `usedDefault` becomes TRUE when any character was written as the default character.
  if (lossless) *lossless = !usedDefault;
  return narrow;
}

namespace {

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::string Utf8FromCp936(std::string_view text) {
  const std::wstring wide = WideFromCp936(text);
  // An empty result, whether from empty input or a failed conversion, gives empty output before
  // any UTF-8 sizing is done.
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string Cp936FromUtf8(std::string_view text, bool* lossless) {
  const std::wstring wide = WideFromUtf8(text);
  bool converted = true;
  std::string result = Cp936FromWide(wide, &converted);
  // Invalid UTF-8 turns into U+FFFD, which code page 936 cannot hold either.
  if (lossless) *lossless = converted && wide.find(L'\xFFFD') == std::wstring::npos;
  return result;
}

}  // namespace tarnwick
