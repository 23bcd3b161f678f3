// A window of named controls as the window commands see it. Realised on
// real window handles (names mapped to controls) and in memory
// (ui/memory_window.h). Names that the window does not have, or controls of
// another type, read as empty and ignore writes.
#pragma once

#include <functional>

#include "core/naming/naming_values.h"
#include "host/host_services.h"
#include "settings/control_state_access.h"

namespace tarnwick {

// The events a window reports. The two window events come with an empty
// control name.
enum class ControlEvent {
  WindowCreated,
  WindowCanBeClosed,  // the user asks to close; the window closes after the listener returns
  Clicked,            // button
  TextChanged,        // edit box, on every change, typed or written; an editable
                      // combo box's text field, when the user types in it
  ItemSelected,       // combo box, when the user picks an item
  DateChanged,        // date picker, when the user picks a date
  LeftMouseDown,      // picture box, on the press
  EnterPressed,       // the Enter key, in a control whose description binds it
  Feedback,           // label
};

// Receives every event of the window and its controls; what an event runs
// is the owner's business (see FindEventBinding in main_window_description.h).
using ControlEventListener = std::function<void(TextView controlName, ControlEvent event)>;

// What a message tells the user; a message box shows it as its icon.
enum class MessageKind {
  Information,  // something is done
  Warning,      // a request was refused, nothing changed
  Error,        // an operation failed
};

class ControlModel : public ControlStateAccess {
 public:
  virtual void SetEventListener(ControlEventListener listener) = 0;

  // The window's outer width in pixels; writing keeps its left and top edges.
  virtual int Width() const = 0;
  virtual void SetWidth(int width) = 0;
  // The window and its controls go away without a can-be-closed event.
  virtual void Destroy() = 0;
  virtual bool IsDestroyed() const = 0;
  // A message box with the window's title, the icon of its kind and an OK
  // button; returns when closed.
  virtual void ShowMessage(TextView text, MessageKind kind) = 0;
  // A question box with the window's title, the question icon and the
  // buttons Yes and No, No being the default (what Enter answers); true
  // when the user answers Yes.
  virtual bool AskYesNo(TextView question) = 0;

  // A label's text, and whether it shows in red (a warning) instead of its
  // usual colour.
  virtual void SetLabelText(TextView name, TextView text, bool red) = 0;
  // The text a control shows as its tool tip while the mouse rests on it;
  // empty: none.
  virtual void SetToolTip(TextView name, TextView text) = 0;

  // Button captions.
  virtual Text Caption(TextView name) const = 0;
  virtual void SetCaption(TextView name, TextView caption) = 0;

  // The calendar date a date picker shows.
  virtual CalendarDate Date(TextView name) const = 0;
  virtual void SetDate(TextView name, const CalendarDate& date) = 0;

  // A picture box shows the image that the bytes of an image file hold;
  // empty or undecodable bytes leave it blank.
  virtual void SetPicture(TextView name, const Bytes& bytes) = 0;

  // The file name an open-file dialog component remembers: empty at start,
  // set after every successful pick.
  virtual Text DialogFileName(TextView name) const = 0;
  virtual void SetDialogFileName(TextView name, TextView fileName) = 0;

  // Gives the control the keyboard focus.
  virtual void SetFocus(TextView name) = 0;
};

}  // namespace tarnwick
