// A window of controls held in memory, built from a window description:
// the main window for the tests and the command-line front end. It behaves
// as the control model says, raises the events that writing causes, and
// offers a few ways to drive it as a user would and to look inside.
#pragma once

#include <map>
#include <vector>

#include "settings/control_values.h"
#include "ui/control_model.h"
#include "ui/main_window_description.h"

namespace tarnwick {

// The current local date.
CalendarDate TodayLocal();

// A message as the window showed it.
struct ShownMessage {
  Text text;
  MessageKind kind = MessageKind::Information;
  bool operator==(const ShownMessage&) const = default;
};

class MemoryWindow final : public ControlModel {
 public:
  // The date picker shows `today`, or the current local date when not given.
  explicit MemoryWindow(const WindowDescription& description = MainWindowDescription());
  MemoryWindow(const WindowDescription& description, const CalendarDate& today);

  // ControlStateAccess
  std::vector<Text> ControlsOfKind(ControlKind kind) const override;
  Text EditText(TextView name) const override;
  void SetEditText(TextView name, TextView text) override;
  bool IsEditableCombo(TextView name) const override;
  int ItemCount(TextView name) const override;
  Text ItemText(TextView name, int position) const override;
  std::int32_t ItemNumber(TextView name, int position) const override;
  void AddItem(TextView name, TextView text, std::int32_t number) override;
  void RemoveItem(TextView name, int position) override;
  void RemoveAllItems(TextView name) override;
  int Selection(TextView name) const override;
  void SetSelection(TextView name, int index) override;
  Text ComboText(TextView name) const override;
  void SetComboText(TextView name, TextView text) override;
  bool IsChecked(TextView name) const override;
  void SetChecked(TextView name, bool checked) override;

  // ControlModel
  void SetEventListener(ControlEventListener listener) override;
  int Width() const override;
  void SetWidth(int width) override;
  void Destroy() override;
  bool IsDestroyed() const override;
  void ShowMessage(TextView text, MessageKind kind) override;
  // Answered as set by AnswerQuestionsWith; No until then.
  bool AskYesNo(TextView question) override;
  void SetLabelText(TextView name, TextView text, bool red) override;
  void SetToolTip(TextView name, TextView text) override;
  Text Caption(TextView name) const override;
  void SetCaption(TextView name, TextView caption) override;
  CalendarDate Date(TextView name) const override;
  void SetDate(TextView name, const CalendarDate& date) override;
  void SetPicture(TextView name, const Bytes& bytes) override;
  Text DialogFileName(TextView name) const override;
  void SetDialogFileName(TextView name, TextView fileName) override;
  void SetFocus(TextView name) override;

  // Driving the window. A destroyed window raises no events.
  void Raise(TextView name, ControlEvent event);
  void Click(TextView name) { Raise(name, ControlEvent::Clicked); }
  // The user picks an item from a combo box's list.
  void PickItem(TextView name, int index);
  // The user types a text into an editable combo box's text field.
  void TypeComboText(TextView name, TextView text);
  // The user picks a date in a date picker.
  void PickDate(TextView name, const CalendarDate& date);
  // The user closes the window: the can-be-closed event, then it goes away.
  void RequestClose();

  // Looking inside.
  const WindowDescription& Description() const { return description_; }
  bool HasControl(TextView name) const;
  // The control given the focus last; empty before any.
  const Text& Focused() const { return focused_; }
  // The text of a label (or of any control that shows one).
  Text LabelText(TextView name) const;
  bool IsLabelRed(TextView name) const;
  Text ToolTip(TextView name) const;
  const Bytes& Picture(TextView name) const;
  // The messages shown so far, in order: their texts, and texts with kinds.
  std::vector<Text> Messages() const;
  const std::vector<ShownMessage>& ShownMessages() const { return messages_; }
  // The answer every later question gets, and the questions asked so far.
  void AnswerQuestionsWith(bool yes) { answerYes_ = yes; }
  const std::vector<Text>& Questions() const { return questions_; }

 private:
  // What the other controls show; the states of edit boxes, combo boxes
  // and check boxes are kept in `states_`.
  struct Control {
    const ControlDescription* description = nullptr;
    Text text;  // caption or label text
    CalendarDate date;
    Text fileName;
    Bytes picture;
    bool red = false;  // a label shown in red instead of its usual colour
    Text toolTip;
  };

  Control* Find(TextView name, ControlType type);
  const Control* Find(TextView name, ControlType type) const;

  WindowDescription description_;
  ControlValues states_;
  std::vector<Control> controls_;  // declaration order
  std::map<Text, std::size_t, std::less<>> indexByName_;
  ControlEventListener listener_;
  int width_ = 0;
  bool destroyed_ = false;
  std::vector<ShownMessage> messages_;
  std::vector<Text> questions_;
  bool answerYes_ = false;
  Text focused_;
};

}  // namespace tarnwick
