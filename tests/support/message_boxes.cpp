#include "tests/support/message_boxes.h"

#ifdef _WIN32
#include "host/code_page.h"

namespace tarnwick::testing {
namespace {

// The answerer of this thread; a timer procedure has no context of its own.
thread_local MessageBoxAnswerer* current = nullptr;

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

HICON IconOf(HWND box) {
  HICON icon = nullptr;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM found) -> BOOL {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TRUE;
        *reinterpret_cast<HICON*>(found) =
            reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&icon));
  return icon;
}

std::vector<int> ButtonsOf(HWND box) {
  std::vector<int> buttons;
  for (const int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
    const HWND button = GetDlgItem(box, id);
    if (button != nullptr && IsWindowVisible(button)) buttons.push_back(id);
  }
  return buttons;
}

// The button that Enter presses: the dialog's default, or the push button
// drawn as the default one.
// The button drawn as the default one; Wine's message boxes answer
// DM_GETDEFID with IDOK even when another button is the default, so the
// dialog's own answer counts only when no button says.
int DefaultButtonOf(HWND box, const std::vector<int>& buttons) {
  for (const int id : buttons) {
    if ((GetWindowLongW(GetDlgItem(box, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return id;
    }
  }
  const LRESULT defined = SendMessageW(box, DM_GETDEFID, 0, 0);
  if (HIWORD(defined) == DC_HASDEFID) return LOWORD(defined);
  return 0;
}

}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer(std::vector<int> answers) : answers_(std::move(answers)) {
  current = this;
  timer_ = SetTimer(nullptr, 0, 50, &MessageBoxAnswerer::OnTimer);
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
  KillTimer(nullptr, timer_);
  current = nullptr;
}

std::vector<std::string> MessageBoxAnswerer::Texts() const {
  std::vector<std::string> texts;
  for (const AnsweredMessageBox& box : answered_) texts.push_back(Cp936FromWide(box.text));
  return texts;
}

void CALLBACK MessageBoxAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (current == nullptr) return;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        // A box that was answered is hidden until its modal loop ends.
        if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        AnsweredMessageBox box;
        box.title = TextOf(window);
        box.text = TextOf(GetDlgItem(window, 0xFFFF));  // the message's static text
        box.icon = IconOf(window);
        box.buttons = ButtonsOf(window);
        box.defaultButton = DefaultButtonOf(window, box.buttons);
        std::vector<int>& answers = current->answers_;
        box.answer = box.defaultButton != 0 ? box.defaultButton : IDOK;
        if (!answers.empty()) {
          box.answer = answers.front();
          answers.erase(answers.begin());
        }
        const int answer = box.answer;
        current->answered_.push_back(std::move(box));
        SendMessageW(window, WM_COMMAND, answer, 0);
        return FALSE;
      },
      0);
}

}  // namespace tarnwick::testing
#endif
