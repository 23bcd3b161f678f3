// Message boxes of the real window, answered in the user's place: while a
// MessageBoxAnswerer lives, every message box shown on its thread is read
// and answered, so that a test can run a command that shows one (or
// several in a row) and then check what they said. A box is answered with
// the next of the answers given, or else with its default button, as the
// Enter key answers it.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

namespace tarnwick::testing {

struct AnsweredMessageBox {
  std::wstring title;
  std::wstring text;
  HICON icon = nullptr;      // the icon the box showed, nothing when it had none
  std::vector<int> buttons;  // the buttons shown (IDOK, IDCANCEL, IDYES, IDNO)
  int defaultButton = 0;     // the one Enter presses
  int answer = 0;            // the one pressed
};

class MessageBoxAnswerer {
 public:
  // `answers`: the buttons to press (IDYES, IDNO, ...), box after box.
  explicit MessageBoxAnswerer(std::vector<int> answers = {});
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
  std::vector<int> answers_;
  std::vector<AnsweredMessageBox> answered_;
};

}  // namespace tarnwick::testing
#endif
