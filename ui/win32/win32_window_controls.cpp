// Win32Window's controls as the control model reads and writes them: edit
// boxes, combo boxes, check boxes, labels, buttons, date pickers, the
// picture box, the file dialogs' names, tool tips and message boxes.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "host/code_page.h"
#include "settings/settings_codec.h"
#include "ui/win32/picture_box.h"
#include "ui/win32/win32_window.h"
#include "ui/win32/win32_window_internals.h"

namespace tarnwick {
namespace {

// Converts the text with WideFromCp936 before writing it, so every text the control model writes
// passes through this one conversion.
void SetTextOf(HWND handle, TextView text) { SetWindowTextW(handle, WideFromCp936(text).c_str()); }

// CB_GETCURSEL gives CB_ERR, which is -1, when no item is selected. Callers compare this value
// before and after a write to detect a lost selection.
int ComboSelection(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

// Selects an item of an editable box's list without writing its text field.
void SelectInListOnly(HWND combo, int index) {
  // Does nothing when GetComboBoxInfo fails or the box has no list. An index of -1 clears the
  // list's selection.
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(combo, &info) && info.hwndList != nullptr) {
    SendMessageW(info.hwndList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

// Information, and any value the switch does not name, falls through to the information icon.
UINT MessageBoxIconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return MB_ICONWARNING;
    case MessageKind::Error:
      return MB_ICONERROR;
    case MessageKind::Information:
      break;
  }
  return MB_ICONINFORMATION;
}

}  // namespace

// The buffer has one extra character for the terminator. The result is cut to the count that was
// actually copied, which can be shorter than the reported length. A failed copy (0) gives an empty
// text.
Text TextOf(HWND handle) {
  const int length = GetWindowTextLengthW(handle);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(handle, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Cp936FromWide(text);
}

// Names come in the order of controls_, which is the description's order of controls. Controls
// without a window are included as well.
std::vector<Text> Win32Window::ControlsOfKind(ControlKind kind) const {
  std::vector<Text> names;
  for (const Control& control : controls_) {
    if (StoredKindOf(*control.description) == kind) names.push_back(control.description->name);
  }
  return names;
}

// Find gives null for an unknown name or a control of another type, and the result is then an
// empty text.
Text Win32Window::EditText(TextView name) const {
  const Control* box = Find(name, ControlType::EditBox);
  return box ? TextOf(box->handle) : Text();
}

void Win32Window::SetEditText(TextView name, TextView text) {
  // The edit box reports the change (EN_CHANGE) as it does for typing.
  if (const Control* box = Find(name, ControlType::EditBox)) SetTextOf(box->handle, text);
}

bool Win32Window::IsEditableCombo(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  return combo != nullptr && combo->description->style == ComboStyle::Editable;
}

// CB_GETCOUNT reports an error as a negative value, which is returned as 0 items.
int Win32Window::ItemCount(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return 0;
  const LRESULT count = SendMessageW(combo->handle, CB_GETCOUNT, 0, 0);
  return count > 0 ? static_cast<int>(count) : 0;
}

// The position is checked against the current count first. CB_GETLBTEXTLEN and CB_GETLBTEXT count
// characters without the terminator, so the buffer gets one more. A negative result from either
// call gives an empty text.
Text Win32Window::ItemText(TextView name, int position) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr || position < 0 || position >= ItemCount(name)) return {};
  const LRESULT length = SendMessageW(combo->handle, CB_GETLBTEXTLEN, position, 0);
  if (length < 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(combo->handle, CB_GETLBTEXT, position, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Cp936FromWide(text);
}

// 0 comes back both for a missing control or position and for an item stored with the number 0.
std::int32_t Win32Window::ItemNumber(TextView name, int position) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr || position < 0 || position >= ItemCount(name)) return 0;
  // Stored sign-extended from 32 bits, so the low 32 bits are the number.
  return static_cast<std::int32_t>(SendMessageW(combo->handle, CB_GETITEMDATA, position, 0));
}

void Win32Window::AddItem(TextView name, TextView text, std::int32_t number) {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return;
  const std::wstring wide = WideFromCp936(text);
  // Inserting at -1 appends, whatever the box's sorting.
  const LRESULT position = SendMessageW(combo->handle, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(wide.c_str()));
  // A negative position means the insert failed, so there is no item to attach the number to.
  if (position >= 0) {
    SendMessageW(combo->handle, CB_SETITEMDATA, static_cast<WPARAM>(position),
                 static_cast<LPARAM>(number));
  }
  // Measures every item again, so the dropped list widens to the new item when it is the longest.
  FitDroppedWidth(combo->handle);
}

void Win32Window::RemoveItem(TextView name, int position) {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr || position < 0 || position >= ItemCount(name)) return;
  HWND handle = combo->handle;
  const bool editable = combo->description->style == ComboStyle::Editable;
  // Selection and, for an editable box, the text field are read before the delete, because
  // deleting can change both. Example: selection 3, remove 1 gives kept 2; remove 3 gives -1;
  // remove 5 keeps 3.
  const int selection = ComboSelection(handle);
  const Text field = editable ? TextOf(handle) : Text();
  SendMessageW(handle, CB_DELETESTRING, static_cast<WPARAM>(position), 0);
  // The selected item stays selected when another goes; removing it leaves
  // nothing selected and the text field as it was.
  const int kept = selection == position ? -1 : selection > position ? selection - 1 : selection;
  // CB_SETCURSEL would copy the item's text into an editable box's field, so the list alone is
  // selected here and the saved field is written back only when it differs.
  if (editable) {
    if (TextOf(handle) != field) SetTextOf(handle, field);
    if (ComboSelection(handle) != kept) SelectInListOnly(handle, kept);
  } else if (ComboSelection(handle) != kept) {
    SendMessageW(handle, CB_SETCURSEL, static_cast<WPARAM>(kept), 0);
  }
}

void Win32Window::RemoveAllItems(TextView name) {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return;
  SendMessageW(combo->handle, CB_RESETCONTENT, 0, 0);
  // CB_RESETCONTENT empties the list. The editable field is cleared separately, and only when it
  // holds text.
  if (combo->description->style == ComboStyle::Editable && !TextOf(combo->handle).empty()) {
    SetTextOf(combo->handle, "");
  }
}

int Win32Window::Selection(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return -1;
  const int selection = ComboSelection(combo->handle);
  // Any negative result from the box is reported as -1.
  return selection >= 0 ? selection : -1;
}

void Win32Window::SetSelection(TextView name, int index) {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return;
  // The index is passed through ClampedSelection with the current count before it reaches the box.
  const int selection = ClampedSelection(index, ItemCount(name));
  SendMessageW(combo->handle, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  // A drop-down list shows its selected item on its own, so only the editable style needs its
  // field written.
  if (combo->description->style != ComboStyle::Editable) return;
  // The text field shows the selected item, empty when there is none.
  const Text shown = selection >= 0 ? ItemText(name, selection) : Text();
  if (TextOf(combo->handle) != shown) {
    // Writing the field may drop the list's selection, so the selection is set again in the list
    // only. Using CB_SETCURSEL here would rewrite the field.
    SetTextOf(combo->handle, shown);
    SelectInListOnly(combo->handle, selection);
  }
}

// An editable box gives its field, which need not match any item. A drop-down list gives the
// selected item's text, or an empty text when nothing is selected.
Text Win32Window::ComboText(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return {};
  if (combo->description->style == ComboStyle::Editable) return TextOf(combo->handle);
  const int selection = Selection(name);
  return selection >= 0 ? ItemText(name, selection) : Text();
}

void Win32Window::SetComboText(TextView name, TextView text) {
  const Control* combo = Find(name, ControlType::ComboBox);
  // A drop-down list has no text field, so the call is ignored for it.
  if (combo == nullptr || combo->description->style != ComboStyle::Editable) return;
  // Typing into the text field drops the list's selection, and a system may
  // do the same for a written text; the control model keeps it.
  const int selection = ComboSelection(combo->handle);
  SetTextOf(combo->handle, text);
  if (ComboSelection(combo->handle) != selection) SelectInListOnly(combo->handle, selection);
}

bool Win32Window::IsChecked(TextView name) const {
  const Control* box = Find(name, ControlType::CheckBox);
  // Only BST_CHECKED counts, so an indeterminate state reads as unchecked, and so does a missing
  // box.
  return box != nullptr && SendMessageW(box->handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Window::SetChecked(TextView name, bool checked) {
  if (const Control* box = Find(name, ControlType::CheckBox)) {
    SendMessageW(box->handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

// The red flag is kept on the Control rather than in the window. The label is invalidated so that
// the repaint uses it; labels written by logic are drawn by the window itself.
void Win32Window::SetLabelText(TextView name, TextView text, bool red) {
  Control* label = Find(name, ControlType::Label);
  if (label == nullptr) return;
  label->red = red;
  SetTextOf(label->handle, text);
  InvalidateRect(label->handle, nullptr, TRUE);
}

Text Win32Window::LabelText(TextView name) const {
  const Control* label = Find(name, ControlType::Label);
  return label ? TextOf(label->handle) : Text();
}

bool Win32Window::IsLabelRed(TextView name) const {
  const Control* label = Find(name, ControlType::Label);
  // A label described as red stays red even after SetLabelText with red false.
  return label != nullptr && (label->red || label->description->colour == TextColour::Red);
}

Text Win32Window::Caption(TextView name) const {
  const Control* button = Find(name, ControlType::Button);
  return button ? TextOf(button->handle) : Text();
}

void Win32Window::SetCaption(TextView name, TextView caption) {
  if (const Control* button = Find(name, ControlType::Button)) SetTextOf(button->handle, caption);
}

// Only year, month and day are read. GDT_NONE, GDT_ERROR or a missing picker give a default
// CalendarDate.
CalendarDate Win32Window::Date(TextView name) const {
  const Control* picker = Find(name, ControlType::DatePicker);
  SYSTEMTIME time{};
  if (picker == nullptr || SendMessageW(picker->handle, DTM_GETSYSTEMTIME, 0,
                                        reinterpret_cast<LPARAM>(&time)) != GDT_VALID) {
    return {};
  }
  return {time.wYear, time.wMonth, time.wDay};
}

void Win32Window::SetDate(TextView name, const CalendarDate& date) {
  const Control* picker = Find(name, ControlType::DatePicker);
  if (picker == nullptr) return;
  // Fields not set here, the time among them, stay zero. Each part is cast to WORD as given.
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(date.year);
  time.wMonth = static_cast<WORD>(date.month);
  time.wDay = static_cast<WORD>(date.day);
  SendMessageW(picker->handle, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void Win32Window::SetPicture(TextView name, const Bytes& bytes) {
  if (const Control* picture = Find(name, ControlType::PictureBox)) {
    SetPictureBoxImage(picture->handle, bytes);
  }
}

Text Win32Window::DialogFileName(TextView name) const {
  const Control* dialog = Find(name, ControlType::OpenFileDialog);
  // The file name lives on the Control alone; the dialog kind is given no window when controls are
  // made.
  return dialog ? dialog->fileName : Text();
}

void Win32Window::SetDialogFileName(TextView name, TextView fileName) {
  if (Control* dialog = Find(name, ControlType::OpenFileDialog)) dialog->fileName = Text(fileName);
}

void Win32Window::SetToolTip(TextView name, TextView text) {
  // Looks up the name among all controls, whatever their type. A control with no window gets no
  // tip.
  const auto found = indexByName_.find(name);
  if (found == indexByName_.end() || window_ == nullptr) return;
  HWND control = controls_[found->second].handle;
  if (control == nullptr) return;
  // The tip window is made on the first call only and owned by the top-level window. If making it
  // fails, the next call tries again because toolTips_ is still null.
  if (toolTips_ == nullptr) {
    toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    if (toolTips_ == nullptr) return;
    // The maximum width makes long tips wrap at 600 design pixels, scaled to the current DPI.
    SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, Scaled(600));
  }
  std::wstring wide = WideFromCp936(text);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The control's own handle identifies the tool. TTF_SUBCLASS lets the tip window see the
  // control's mouse messages without relaying them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = nullptr;  // asks whether the tool is there, copying no text
  const bool known = SendMessageW(toolTips_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
  // lpszText points into wide, which lives until the function returns. An empty text removes an
  // existing tool, a known tool has its text updated, and an unknown tool is added.
  tool.lpszText = wide.data();
  if (wide.empty()) {
    if (known) SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else if (known) {
    SendMessageW(toolTips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void Win32Window::ShowMessage(TextView text, MessageKind kind) {
  // The box is modal, owned by the top-level window, and titled with the window description's
  // title.
  MessageBoxW(window_, WideFromCp936(text).c_str(), WideFromCp936(description_.title).c_str(),
              MB_OK | MessageBoxIconOf(kind));
}

bool Win32Window::AskYesNo(TextView question) {
  // MB_DEFBUTTON2 makes No the default button, so pressing Enter answers no. Only IDYES gives
  // true.
  return MessageBoxW(window_, WideFromCp936(question).c_str(),
                     WideFromCp936(description_.title).c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace tarnwick
