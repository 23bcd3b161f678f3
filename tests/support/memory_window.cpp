/*
 * Keeps a window's controls in memory in two places. The states of edit, combo and check boxes
 * live in a ControlValues built from the description. Every other control's caption, date, file
 * name, picture, tooltip and label colour live in a Control record, found by name through
 * indexByName_. The setters write silently, except SetEditText. The user-driving methods change
 * state first and then raise the matching event through Raise, so a listener reads the new state.
 * Messages and yes/no questions are recorded for tests to read back.
 */
#include "tests/support/memory_window.h"

#include <ctime>

namespace tarnwick {

CalendarDate TodayLocal() {
  const std::time_t now = std::time(nullptr);
  // localtime returns shared static storage, so its fields are read straight away.
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return {};
  // tm counts years from 1900 and months from 0: tm_year 123 and tm_mon 3 give 2023 and 4.
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

namespace {

// Picture returns a reference, so a missing picture box needs an empty Bytes that outlives every
// call.
const Bytes kNoBytes;

}  // namespace

MemoryWindow::MemoryWindow(const WindowDescription& description)
    : MemoryWindow(description, TodayLocal()) {}

namespace {

// The controls whose states a ControlValues keeps, as the description starts them.
std::vector<ControlStart> StartsOf(const WindowDescription& description) {
  std::vector<ControlStart> starts;
  for (const ControlDescription& entry : description.controls) {
    // Each entry starts as an edit box and takes its real kind below; stored is true when
    // StoredKindOf finds a stored kind for the entry.
    ControlStart start{.name = entry.name,
                       .kind = ControlKind::EditBox,
                       .editable = entry.style == ComboStyle::Editable,
                       .items = entry.items,
                       .selection = entry.selection,
                       .text = entry.text,
                       .stored = StoredKindOf(entry).has_value()};
    if (entry.type == ControlType::ComboBox) {
      start.kind = ControlKind::ComboBox;
    } else if (entry.type == ControlType::CheckBox) {
      start.kind = ControlKind::CheckBox;
      start.text = "";  // its caption
    } else if (entry.type != ControlType::EditBox) {
      // Any other type, such as a label or button, gets no start and keeps its state only in
      // controls_.
      continue;
    }
    starts.push_back(start);
  }
  return starts;
}

}  // namespace

MemoryWindow::MemoryWindow(const WindowDescription& description, const CalendarDate& today)
    : description_(description), states_(StartsOf(description_)), width_(description.width) {
  controls_.reserve(description_.controls.size());
  for (const ControlDescription& entry : description_.controls) {
    Control control;
    // Records point into description_.controls, the member copy, which nothing here changes after
    // construction, so the pointers stay valid for the window's life.
    control.description = &entry;
    // Every record gets today's date, but only Find with DatePicker ever reads it back.
    control.date = today;
    control.text = entry.text;
    // If two entries share a name, emplace keeps the first index, so every lookup by that name
    // finds the earlier control.
    indexByName_.emplace(entry.name, controls_.size());
    controls_.push_back(std::move(control));
  }
}

MemoryWindow::Control* MemoryWindow::Find(TextView name, ControlType type) {
  const auto found = indexByName_.find(name);
  if (found == indexByName_.end()) return nullptr;
  Control& control = controls_[found->second];
  // A control with the right name but another type counts as absent, so SetCaption on a label, for
  // example, does nothing.
  return control.description->type == type ? &control : nullptr;
}

const MemoryWindow::Control* MemoryWindow::Find(TextView name, ControlType type) const {
  // The const form reuses the non-const lookup, which only reads.
  return const_cast<MemoryWindow*>(this)->Find(name, type);
}

// These state accessors hand each call to states_, which alone holds edit, combo and check box
// states.
std::vector<Text> MemoryWindow::ControlsOfKind(ControlKind kind) const {
  return states_.ControlsOfKind(kind);
}

Text MemoryWindow::EditText(TextView name) const { return states_.EditText(name); }

void MemoryWindow::SetEditText(TextView name, TextView text) {
  // Only an edit box known to states_ changes, and only then is TextChanged raised; the other
  // state setters raise nothing.
  if (!states_.Has(name, ControlKind::EditBox)) return;
  states_.SetEditText(name, text);
  Raise(name, ControlEvent::TextChanged);
}

bool MemoryWindow::IsEditableCombo(TextView name) const { return states_.IsEditableCombo(name); }

int MemoryWindow::ItemCount(TextView name) const { return states_.ItemCount(name); }

Text MemoryWindow::ItemText(TextView name, int position) const {
  return states_.ItemText(name, position);
}

std::int32_t MemoryWindow::ItemNumber(TextView name, int position) const {
  return states_.ItemNumber(name, position);
}

void MemoryWindow::AddItem(TextView name, TextView text, std::int32_t number) {
  states_.AddItem(name, text, number);
}

void MemoryWindow::RemoveItem(TextView name, int position) { states_.RemoveItem(name, position); }

void MemoryWindow::RemoveAllItems(TextView name) { states_.RemoveAllItems(name); }

int MemoryWindow::Selection(TextView name) const { return states_.Selection(name); }

void MemoryWindow::SetSelection(TextView name, int index) { states_.SetSelection(name, index); }

Text MemoryWindow::ComboText(TextView name) const { return states_.ComboText(name); }

void MemoryWindow::SetComboText(TextView name, TextView text) { states_.SetComboText(name, text); }

bool MemoryWindow::IsChecked(TextView name) const { return states_.IsChecked(name); }

void MemoryWindow::SetChecked(TextView name, bool checked) { states_.SetChecked(name, checked); }

void MemoryWindow::SetEventListener(ControlEventListener listener) {
  listener_ = std::move(listener);
}

int MemoryWindow::Width() const { return width_; }

void MemoryWindow::SetWidth(int width) { width_ = width; }

void MemoryWindow::Destroy() { destroyed_ = true; }

bool MemoryWindow::IsDestroyed() const { return destroyed_; }

void MemoryWindow::ShowMessage(TextView text, MessageKind kind) {
  messages_.push_back({Text(text), kind});
}

bool MemoryWindow::AskYesNo(TextView question) {
  // Every question is recorded, whatever the answer.
  questions_.emplace_back(question);
  return answerYes_;
}

std::vector<Text> MemoryWindow::Messages() const {
  std::vector<Text> texts;
  texts.reserve(messages_.size());
  for (const ShownMessage& message : messages_) texts.push_back(message.text);
  return texts;
}

void MemoryWindow::SetLabelText(TextView name, TextView text, bool red) {
  if (Control* label = Find(name, ControlType::Label)) {
    label->text = Text(text);
    label->red = red;
  }
}

void MemoryWindow::SetToolTip(TextView name, TextView text) {
  // Tooltips are allowed on a control of any type, so there is no type check as in Find.
  const auto found = indexByName_.find(name);
  if (found != indexByName_.end()) controls_[found->second].toolTip = Text(text);
}

Text MemoryWindow::Caption(TextView name) const {
  const Control* button = Find(name, ControlType::Button);
  return button ? button->text : Text();
}

void MemoryWindow::SetCaption(TextView name, TextView caption) {
  if (Control* button = Find(name, ControlType::Button)) button->text = Text(caption);
}

CalendarDate MemoryWindow::Date(TextView name) const {
  const Control* picker = Find(name, ControlType::DatePicker);
  return picker ? picker->date : CalendarDate{};
}

void MemoryWindow::SetDate(TextView name, const CalendarDate& date) {
  if (Control* picker = Find(name, ControlType::DatePicker)) picker->date = date;
}

void MemoryWindow::SetPicture(TextView name, const Bytes& bytes) {
  if (Control* picture = Find(name, ControlType::PictureBox)) picture->picture = bytes;
}

Text MemoryWindow::DialogFileName(TextView name) const {
  const Control* dialog = Find(name, ControlType::OpenFileDialog);
  return dialog ? dialog->fileName : Text();
}

void MemoryWindow::SetDialogFileName(TextView name, TextView fileName) {
  if (Control* dialog = Find(name, ControlType::OpenFileDialog)) dialog->fileName = Text(fileName);
}

void MemoryWindow::SetFocus(TextView name) {
  // An unknown name leaves the focus where it was.
  if (HasControl(name)) focused_ = Text(name);
}

void MemoryWindow::Raise(TextView name, ControlEvent event) {
  // A destroyed window, or one with no listener, raises nothing.
  if (destroyed_ || !listener_) return;
  // The listener may replace itself; the call runs on a copy.
  const ControlEventListener listener = listener_;
  listener(name, event);
}

void MemoryWindow::PickItem(TextView name, int index) {
  // The selection changes before ItemSelected is raised, so the listener reads the picked index; a
  // name that is not a combo box is ignored.
  if (!states_.Has(name, ControlKind::ComboBox)) return;
  states_.SetSelection(name, index);
  Raise(name, ControlEvent::ItemSelected);
}

void MemoryWindow::TypeComboText(TextView name, TextView text) {
  // Only an editable combo box takes typed text; any other control ignores it and raises nothing.
  if (!states_.IsEditableCombo(name)) return;
  states_.SetComboText(name, text);
  Raise(name, ControlEvent::TextChanged);
}

void MemoryWindow::PickDate(TextView name, const CalendarDate& date) {
  Control* picker = Find(name, ControlType::DatePicker);
  if (picker == nullptr) return;
  picker->date = date;
  Raise(name, ControlEvent::DateChanged);
}

void MemoryWindow::RequestClose() {
  if (destroyed_) return;
  // The event goes out before Destroy, because a destroyed window raises nothing; it carries an
  // empty control name. A second call returns at once.
  Raise({}, ControlEvent::WindowCanBeClosed);
  Destroy();
}

bool MemoryWindow::HasControl(TextView name) const { return indexByName_.contains(name); }

Text MemoryWindow::LabelText(TextView name) const {
  const Control* label = Find(name, ControlType::Label);
  return label ? label->text : Text();
}

bool MemoryWindow::IsLabelRed(TextView name) const {
  const Control* label = Find(name, ControlType::Label);
  // A missing label counts as not red.
  return label != nullptr && label->red;
}

Text MemoryWindow::ToolTip(TextView name) const {
  const auto found = indexByName_.find(name);
  return found == indexByName_.end() ? Text() : controls_[found->second].toolTip;
}

const Bytes& MemoryWindow::Picture(TextView name) const {
  const Control* picture = Find(name, ControlType::PictureBox);
  return picture ? picture->picture : kNoBytes;
}

}  // namespace tarnwick
