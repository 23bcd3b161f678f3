// A window description realised on Win32 window handles: a top-level
// window with a fixed border and a minimise button, and one child window
// for every visible control, created from the description's table (places,
// texts, items, initial states, fonts, colours, tab stops). Its events go
// to one listener, as the control model says.
//
// Places and widths in the description are pixels at 96 DPI; the window
// scales them, and its fonts, to its monitor's DPI and follows DPI changes.
// Width() and SetWidth() speak in those 96-DPI pixels too, so that the
// commands see the widths they know at every DPI.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <vector>

#include "ui/control_model.h"
#include "ui/main_window_description.h"
#include "ui/win32/gdi_owners.h"

namespace tarnwick {

struct Win32WindowOptions {
  // Ends the thread's message loop (WM_QUIT) when the window is destroyed:
  // the program's window does, windows made by tests do not.
  bool quitWhenDestroyed = false;
};

class Win32Window final : public ControlModel {
 public:
  // Creates the window with every control in its initial state, centred on
  // the screen for the description's full size, not yet shown.
  explicit Win32Window(const WindowDescription& description = MainWindowDescription(),
                       Win32WindowOptions options = {});
  // Destroys what is left of the window, without the closing event.
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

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
  // The window goes away once the running event handler has returned (a
  // control must not be destroyed inside its own notification); from now
  // on it raises no events.
  void Destroy() override;
  bool IsDestroyed() const override;
  void ShowMessage(TextView text, MessageKind kind) override;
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

  // Raises the window-created event; the owner does so once, before Show.
  void RaiseCreated();
  // Shows the window and puts the keyboard focus on the named control, or
  // on the first tab stop when no name (or no such control) is given.
  void Show(int showCommand, TextView focus = {});

  // The window's keyboard, for a message taken from the thread's queue
  // before it is dispatched: Tab and Shift+Tab walk the tab stops in view,
  // Enter in a control whose description binds it raises its event, Esc
  // does nothing. True when the message has been handled.
  bool TranslateKeyboard(MSG& message);

  // Hand-off from worker threads: the function returned posts the window a
  // message (callable from any thread, harmless once the window is gone);
  // on the window's thread that message runs the handler.
  std::function<void()> WorkFinishedNotifier() const;
  void SetWorkFinishedHandler(std::function<void()> handler);

  HWND Handle() const { return window_; }
  // The text of a label, and whether it shows in red.
  Text LabelText(TextView name) const;
  bool IsLabelRed(TextView name) const;
  // The tool tip window, once a control has a tool tip.
  HWND ToolTips() const { return toolTips_; }
  // The child window of a control; none for the non-visual components.
  HWND ControlHandle(TextView name) const;
  UINT Dpi() const { return dpi_; }
  // A 96-DPI length at the window's DPI.
  int Scaled(int length) const;

 private:
  struct Control {
    const ControlDescription* description = nullptr;
    HWND handle = nullptr;
    Text fileName;     // open-file dialog components
    bool red = false;  // a label shown in red instead of its usual colour
  };
  struct Fonts {
    OwnedFont normal;
    OwnedFont heading;
    OwnedFont note;
  };
  static Fonts MakeFonts(UINT dpi);

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(HWND source, WORD code);
  static COLORREF TextColourOf(const Control& label);
  LRESULT OnControlColour(HDC dc, HWND source);
  void DrawWrittenLabel(const Control& label, HDC dc, const RECT& area) const;
  void OnDpiChanged(UINT dpi, const RECT& suggested);

  void CreateControls();
  void CreateControl(Control& control, int id);
  void SetInitialState(const Control& control);
  void ApplyTabStops();
  static void ShowTextEnd(HWND box);
  void ApplyDpi(UINT dpi);
  void PlaceControl(const Control& control) const;
  SIZE PhysicalSize(int width, int height) const;
  void ApplyIcons();
  void Raise(TextView name, ControlEvent event);

  const Control* Find(TextView name, ControlType type) const;
  Control* Find(TextView name, ControlType type);
  const Control* FindByHandle(HWND handle) const;
  const Control* ControlAround(HWND handle) const;
  HFONT FontOf(const ControlDescription& description) const;

  WindowDescription description_;
  Win32WindowOptions options_;
  HWND window_ = nullptr;
  UINT dpi_ = 96;
  int width_ = 0;  // outer width at 96 DPI
  Fonts fonts_;
  OwnedIcon bigIcon_;
  HWND toolTips_ = nullptr;  // made with the first tool tip
  OwnedIcon smallIcon_;
  std::vector<Control> controls_;  // declaration order
  std::map<Text, std::size_t, std::less<>> indexByName_;
  ControlEventListener listener_;
  std::function<void()> workFinishedHandler_;
  HWND focusBeforeDeactivation_ = nullptr;
  bool destroyed_ = false;
};

// Runs the thread's message loop with the window's keyboard (see
// TranslateKeyboard) until WM_QUIT; returns its exit code.
int RunMessageLoop(Win32Window& window);

}  // namespace tarnwick
