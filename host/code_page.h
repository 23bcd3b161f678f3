// Conversions between code page 936 (the program's texts) and the system's
// Unicode forms, done explicitly so that the system code page never matters.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// Code page 936 to UTF-8. Bytes with no character are replaced by U+FFFD.
std::string Utf8FromCp936(std::string_view text);

// UTF-8 to code page 936. Characters with no code page 936 form become "?";
// `lossless`, when given, tells whether every character had one.
std::string Cp936FromUtf8(std::string_view text, bool* lossless = nullptr);

#ifdef _WIN32
std::wstring WideFromCp936(std::string_view text);
std::string Cp936FromWide(std::wstring_view text, bool* lossless = nullptr);
#endif

}  // namespace tarnwick
