// Message boxes of the real window, answered in the user's place: while a
// MessageBoxAnswerer lives, every message box shown on its thread is read
// and closed with OK, so that a test can run a command that shows one (or
// several in a row) and then check what they said.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

namespace tarnwick::testing {

struct AnsweredMessageBox {
  std::wstring title;
  std::wstring text;
  HICON icon = nullptr;  // the icon the box showed, nothing when it had none
};

class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer();
  ~MessageBoxAnswerer();
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  // The boxes answered so far, in the order they were shown.
  const std::vector<AnsweredMessageBox>& Answered() const { return answered_; }
  // Their texts, each converted to code page 936.
  std::vector<std::string> Texts() const;

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);

  UINT_PTR timer_ = 0;
  std::vector<AnsweredMessageBox> answered_;
};

}  // namespace tarnwick::testing
#endif
