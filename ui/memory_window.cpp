/*
 * Keeps an in-memory copy of the main window, built from its description table: one Control per
 * described control, in table order, reached by name through an index map. Most accessors look a
 * control up by name and type, and do nothing, or return an empty text, 0, -1 or false, when the
 * name is unknown or names a control of another type. Plain setters change state silently, while
 * SetEditText, PickItem, TypeComboText, PickDate and RequestClose act as the user would and pass
 * the event to the listener. Messages and questions are recorded instead of shown, and each
 * question gets the stored answer.
 */
#include "ui/memory_window.h"

#include <ctime>

namespace tarnwick {

// tm_year counts from 1900 and tm_mon from 0, so tm_mon 0 becomes month 1. When localtime fails,
// the result is a default CalendarDate.
CalendarDate TodayLocal() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return {};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

namespace {

// Picture returns a reference, so a miss needs an empty value that outlives the call.
const Bytes kNoBytes;

}  // namespace

// Passes the local date, so the date picker starts on today.
MemoryWindow::MemoryWindow(const WindowDescription& description)
    : MemoryWindow(description, TodayLocal()) {}

MemoryWindow::MemoryWindow(const WindowDescription& description, const CalendarDate& today)
    : description_(description), width_(description.width) {
  controls_.reserve(description_.controls.size());
  for (const ControlDescription& entry : description_.controls) {
    Control control;
    control.description = &entry;
    // Every control gets today's date, whatever its type; only Date and PickDate use it, and only
    // on date pickers.
    control.date = today;
    // Select needs the items to clamp against, and it overwrites an editable box's text with the
    // selected item. Setting the described text afterwards lets it win over the selection.
    if (entry.type == ControlType::ComboBox) {
      // Items, then the selection, then (editable style only) the text.
      for (const Text& item : ItemTextsOf(entry.items)) control.items.push_back({item, 0});
      Select(control, entry.selection);
      if (entry.style == ComboStyle::Editable) control.text = entry.text;
    } else {
      control.text = entry.text;
    }
    // size() before the push is the new control's index. On a duplicate name, emplace keeps the
    // first index, so the later control can't be reached by name.
    indexByName_.emplace(entry.name, controls_.size());
    controls_.push_back(std::move(control));
  }
}

MemoryWindow::Control* MemoryWindow::Find(TextView name, ControlType type) {
  const auto found = indexByName_.find(name);
  if (found == indexByName_.end()) return nullptr;
  Control& control = controls_[found->second];
  // A name of the wrong type counts as absent, e.g. asking for a check box as an edit box gives
  // null.
  return control.description->type == type ? &control : nullptr;
}

const MemoryWindow::Control* MemoryWindow::Find(TextView name, ControlType type) const {
  // The const overload reuses the other one; Find itself changes nothing.
  return const_cast<MemoryWindow*>(this)->Find(name, type);
}

void MemoryWindow::Select(Control& combo, int index) {
  // The stored selection is whatever ClampedSelection makes of the index and the current item
  // count.
  combo.selection = ClampedSelection(index, static_cast<int>(combo.items.size()));
  // An editable box's text field follows the selection, as the system's does.
  if (combo.description->style == ComboStyle::Editable) {
    // With nothing selected (-1), the text field is emptied.
    combo.text = combo.selection >= 0 ? combo.items[combo.selection].text : Text();
  }
}

// Names come in declaration order, the order in which one kind is stored and restored. Controls
// with no stored kind never match.
std::vector<Text> MemoryWindow::ControlsOfKind(ControlKind kind) const {
  std::vector<Text> names;
  for (const Control& control : controls_) {
    if (StoredKindOf(*control.description) == kind) names.push_back(control.description->name);
  }
  return names;
}

Text MemoryWindow::EditText(TextView name) const {
  const Control* box = Find(name, ControlType::EditBox);
  return box ? box->text : Text();
}

void MemoryWindow::SetEditText(TextView name, TextView text) {
  Control* box = Find(name, ControlType::EditBox);
  if (box == nullptr) return;
  box->text = Text(text);
  // The text is stored before the event, so the listener reads the new text.
  Raise(name, ControlEvent::TextChanged);
}

bool MemoryWindow::IsEditableCombo(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  return combo != nullptr && combo->description->style == ComboStyle::Editable;
}

int MemoryWindow::ItemCount(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  return combo ? static_cast<int>(combo->items.size()) : 0;
}

Text MemoryWindow::ItemText(TextView name, int position) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  // A position outside 0..count-1 yields an empty text, as ItemNumber yields 0.
  if (combo == nullptr || position < 0 || position >= static_cast<int>(combo->items.size())) {
    return {};
  }
  return combo->items[position].text;
}

std::int32_t MemoryWindow::ItemNumber(TextView name, int position) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr || position < 0 || position >= static_cast<int>(combo->items.size())) {
    return 0;
  }
  return combo->items[position].number;
}

void MemoryWindow::AddItem(TextView name, TextView text, std::int32_t number) {
  if (Control* combo = Find(name, ControlType::ComboBox)) {
    combo->items.push_back({Text(text), number});
  }
}

void MemoryWindow::RemoveItem(TextView name, int position) {
  Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr || position < 0 || position >= static_cast<int>(combo->items.size())) {
    return;
  }
  // Example: with item 3 selected, removing item 1 selects index 2; removing item 3 leaves -1;
  // removing item 4 keeps 3.
  combo->items.erase(combo->items.begin() + position);
  // The selected item stays selected when an earlier one goes; removing the
  // selected item itself leaves nothing selected. The text field keeps its text.
  if (combo->selection == position) {
    combo->selection = -1;
  } else if (combo->selection > position) {
    --combo->selection;
  }
}

// The text is cleared as well, for both combo styles.
void MemoryWindow::RemoveAllItems(TextView name) {
  if (Control* combo = Find(name, ControlType::ComboBox)) {
    combo->items.clear();
    combo->selection = -1;
    combo->text.clear();
  }
}

int MemoryWindow::Selection(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  return combo ? combo->selection : -1;
}

void MemoryWindow::SetSelection(TextView name, int index) {
  if (Control* combo = Find(name, ControlType::ComboBox)) Select(*combo, index);
}

Text MemoryWindow::ComboText(TextView name) const {
  const Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return {};
  // An editable box answers with its own text field, which may differ from any item; a drop-down
  // list answers with the selected item's text.
  if (combo->description->style == ComboStyle::Editable) return combo->text;
  return combo->selection >= 0 ? combo->items[combo->selection].text : Text();
}

void MemoryWindow::SetComboText(TextView name, TextView text) {
  Control* combo = Find(name, ControlType::ComboBox);
  // A drop-down list has no text field, so the call is ignored.
  if (combo != nullptr && combo->description->style == ComboStyle::Editable) {
    combo->text = Text(text);
  }
}

bool MemoryWindow::IsChecked(TextView name) const {
  const Control* box = Find(name, ControlType::CheckBox);
  return box != nullptr && box->checked;
}

void MemoryWindow::SetChecked(TextView name, bool checked) {
  if (Control* box = Find(name, ControlType::CheckBox)) box->checked = checked;
}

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

// The question is recorded, and the answer is answerYes_, whatever was asked.
bool MemoryWindow::AskYesNo(TextView question) {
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
  // Tool tips apply to a control of any type, so the lookup is by name alone.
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

void MemoryWindow::Raise(TextView name, ControlEvent event) {
  // After Destroy, or before a listener is set, events are dropped.
  if (destroyed_ || !listener_) return;
  // The listener may replace itself; the call runs on a copy.
  const ControlEventListener listener = listener_;
  listener(name, event);
}

void MemoryWindow::PickItem(TextView name, int index) {
  Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr) return;
  Select(*combo, index);
  Raise(name, ControlEvent::ItemSelected);
}

void MemoryWindow::TypeComboText(TextView name, TextView text) {
  Control* combo = Find(name, ControlType::ComboBox);
  if (combo == nullptr || combo->description->style != ComboStyle::Editable) return;
  combo->text = Text(text);
  Raise(name, ControlEvent::TextChanged);
}

void MemoryWindow::PickDate(TextView name, const CalendarDate& date) {
  Control* picker = Find(name, ControlType::DatePicker);
  if (picker == nullptr) return;
  picker->date = date;
  Raise(name, ControlEvent::DateChanged);
}

// The listener hears WindowCanBeClosed before the window is marked destroyed, as Raise drops
// events afterwards. The window is destroyed whatever the listener does, and a second call changes
// nothing.
void MemoryWindow::RequestClose() {
  if (destroyed_) return;
  Raise({}, ControlEvent::WindowCanBeClosed);
  Destroy();
}

// True for a control of any type.
bool MemoryWindow::HasControl(TextView name) const { return indexByName_.contains(name); }

Text MemoryWindow::LabelText(TextView name) const {
  const Control* label = Find(name, ControlType::Label);
  return label ? label->text : Text();
}

bool MemoryWindow::IsLabelRed(TextView name) const {
  const Control* label = Find(name, ControlType::Label);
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
