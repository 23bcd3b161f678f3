// The program's main window on real window handles, started as the program
// starts it and driven through its controls: clicks, typing, closing. The
// host is the real one with Documents and the desktop in folders of the
// test's own; the file manager is only recorded, never started.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <tuple>

#include "core/naming/name_check.h"
#include "host/code_page.h"
#include "host/win32/win32_host.h"
#include "settings/settings_codec.h"
#include "tests/support/message_boxes.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/window_messages.h"
#include "ui/creation_press.h"
#include "ui/name_line.h"
#include "ui/win32/main_window_program.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::HostCall;
using testing::PumpMessages;
using testing::ReadTestFile;
using testing::RecordingHost;
using testing::TempDir;
using testing::WriteTestFile;

// GetWindowTextW counts the terminating null in the buffer size it is given, so the buffer holds
// one extra character. It is then cut to the count actually copied, so the result has no trailing
// null and compares equal to a wide literal; an empty window text gives an empty string.
std::wstring WindowTextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A control's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // A RECT is laid out as two POINTs, top-left then bottom-right, so mapping two points turns both
  // corners from screen coordinates into the parent's client coordinates, the coordinates the
  // control descriptions give their places in.
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Tests call Start themselves, so a test can first write a settings file or build the program with
// other options. host_ records each call and passes it on to real_, whose Documents and desktop
// folders are the fixture's temporary directories.
class WindowTest : public ::testing::Test {
 protected:
  ~WindowTest() override {
    // The program is destroyed first, while the host it was built on still exists. Messages left
    // in the queue are then handled, so they do not reach the next test.
    program_.reset();
    PumpMessages();
  }

  void Start() {
    // emplace destroys a program already held before building the new one. Every start runs on the
    // same recording host, so calls from earlier starts stay counted.
    program_.emplace(host_);
    program_->Start(SW_SHOWNOACTIVATE);
  }
  Win32Window& Window() { return program_->Window(); }
  HWND Control(TextView name) { return Window().ControlHandle(name); }
  // BM_CLICK is sent, not posted, so the button's click has been handled by the time SendMessageW
  // returns and the test can check its effects at once.
  void Click(TextView name) { SendMessageW(Control(name), BM_CLICK, 0, 0); }
  void Type(TextView name, TextView text) {
    // Each UTF-16 unit of the converted text goes to the control as a WM_CHAR with a repeat count
    // of one, as typed keys arrive. The control's own editing therefore runs on every character.
    for (wchar_t character : WideFromCp936(text)) {
      SendMessageW(Control(name), WM_CHAR, character, 1);
    }
  }
  // The text the window's tool tip holds for a control; empty when none.
  std::wstring ToolTipOf(HWND control) {
    // The buffer starts zeroed, so the result is empty when the window has no tool tip control or
    // the tool tip does not fill it.
    wchar_t tip[512] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Window().Handle();
    // The tool is looked up by the window handle together with the control's handle as its id.
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = tip;
    if (Window().ToolTips() != nullptr) {
      // wParam gives the buffer's size in characters, so a longer tip is cut to fit the
      // 512-character buffer.
      SendMessageW(Window().ToolTips(), TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    }
    return tip;
  }
  // The settings file lives in the test's own Documents folder, so each test starts with none
  // unless it writes one.
  Text SettingsPath() const { return documents_.Join("QKVA.ini"); }
  // Each store of the settings takes the file's lock once.
  int SettingsStores() const {
    int stores = 0;
    // Lock calls on any file other than the settings file are not counted.
    for (const HostCall& call : host_.CallsOf({"LockExclusively"})) {
      if (call.first == SettingsPath()) ++stores;
    }
    return stores;
  }

  // These are declared before real_, which takes their paths while it is built, so they must be
  // built first.
  TempDir documents_;
  TempDir desktop_;
  TempDir work_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), desktop_.path());
  // host_ wraps *real_, so real_ must be declared before it and outlive it.
  RecordingHost host_{*real_};
  // Left empty until Start, so each test chooses when the program is built and with which options.
  std::optional<MainWindowProgram> program_;
};

TEST_F(WindowTest, WindowIsCreatedCentredForItsFullSizeThenCollapsed) {
  Start();
  HWND window = Window().Handle();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowTextOf(window), L"TarnwickV2.2.2");
  // Only the style bits are checked here. The sizes that follow show whether the frame really
  // stays fixed.
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "the border is fixed";
  EXPECT_TRUE(IsWindowVisible(window));

  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, 380);
  EXPECT_EQ(outer.bottom - outer.top, 305);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // The left edge is centred for the expanded width of 1000, not for the collapsed 380. With a
  // work area 1920 wide starting at 0, the left edge is (1920 - 1000) / 2 = 460, and collapsing
  // keeps it.
  EXPECT_EQ(outer.left, work.left + (work.right - work.left - 1000) / 2) << "centred for 1000";
  EXPECT_EQ(outer.top, work.top + (work.bottom - work.top - 305) / 2);
  EXPECT_EQ(Window().Width(), 380);
  EXPECT_EQ(WindowTextOf(Control(kSettingsPanelButton)), L"设置>>");
}

TEST_F(WindowTest, FirstStartShowsEveryControlAsDescribed) {
  Start();
  const auto text = [&](TextView name) { return Cp936FromWide(WindowTextOf(Control(name))); };
  const std::vector<Text> slotTexts = {"创建日期", "城市首字母", "项目城市",
                                       "项目名称", "此项留空",   "此项留空"};
  const std::vector<Text> elements(kElementKindTexts.begin(), kElementKindTexts.end());
  // Every slot box offers every element kind in the same order; only its shown text differs from
  // slot to slot.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const char* box = kSlotBoxes[slot];
    EXPECT_EQ(text(box), slotTexts[slot]) << box;
    std::vector<Text> items;
    for (int i = 0; i < Window().ItemCount(box); ++i) items.push_back(Window().ItemText(box, i));
    EXPECT_EQ(items, elements) << box;
  }
  EXPECT_EQ(text(kDateFormatBox), "年年月月");
  EXPECT_EQ(Window().IsChecked(kRegisterCheckBox), false) << "the register box starts off";
  EXPECT_EQ(Window().ItemCount(kDateFormatBox), 6);
  EXPECT_EQ(Window().ItemText(kDateFormatBox, 5), "年年年年-月月日日");
  EXPECT_EQ(Window().ItemCount(kClientBox), 0);
  EXPECT_EQ(Window().Selection(kClientBox), -1);
  EXPECT_EQ(text(kClientBox), "");
  EXPECT_EQ(Window().ItemCount(kDisciplineBox), 6);
  EXPECT_EQ(Window().ItemText(kDisciplineBox, 0), "室内硬装");
  // The first item is selected while the text field is empty, so a removal by selection works on
  // it without the user seeing any text.
  EXPECT_EQ(Window().Selection(kDisciplineBox), 0) << "selected, then the text field emptied";
  EXPECT_EQ(text(kDisciplineBox), "");
  // At first start no combo box item carries a number other than 0.
  for (const Text& name : Window().ControlsOfKind(ControlKind::ComboBox)) {
    for (int i = 0; i < Window().ItemCount(name); ++i) {
      EXPECT_EQ(Window().ItemNumber(name, i), 0) << name << " " << i;
    }
  }
  for (const Text& name : Window().ControlsOfKind(ControlKind::EditBox)) {
    // Only the number format starts with a text: the default format.
    EXPECT_EQ(text(name), name == kNumberFormatBox ? "{年年年年}-{序号3}" : "") << name;
    // The default limit of an edit control is far below this, so the check holds only if the
    // window has raised each box's limit.
    EXPECT_GE(SendMessageW(Control(name), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "no limit";
  }

  SYSTEMTIME today;
  GetLocalTime(&today);
  // The picker starts on the local date of the machine, read as year, month and day.
  const CalendarDate shown = Window().Date(kDatePicker);
  const std::tuple<int, int, int> expected(today.wYear, today.wMonth, today.wDay);
  EXPECT_EQ(std::tuple(shown.year, shown.month, shown.day), expected);
  EXPECT_TRUE(GetWindowLongPtrW(Control(kDatePicker), GWL_STYLE) & DTS_LONGDATEFORMAT);

  for (const ControlDescription& control : MainWindowDescription().controls) {
    HWND handle = Control(control.name);
    // A control described without a place gets no window at all.
    if (!control.place) {
      EXPECT_EQ(handle, nullptr) << control.name << " is not shown";
      continue;
    }
    ASSERT_NE(handle, nullptr) << control.name;
    EXPECT_TRUE(IsWindowVisible(handle)) << control.name;
    EXPECT_TRUE(IsWindowEnabled(handle)) << control.name;
    const RECT place = PlaceOf(handle);
    EXPECT_EQ(place.left, control.place->left) << control.name;
    EXPECT_EQ(place.top, control.place->top) << control.name;
    EXPECT_EQ(place.right - place.left, control.place->width) << control.name;
    EXPECT_EQ(place.bottom - place.top, control.place->height) << control.name;
    // The window starts collapsed: the settings panel takes no Tab.
    const bool tabStop = GetWindowLongPtrW(handle, GWL_STYLE) & WS_TABSTOP;
    // The Tab style must match exactly: a control is a tab stop only if the description makes it
    // one and it is in view at the collapsed width.
    EXPECT_EQ(tabStop, IsTabStop(MainWindowDescription(), control.name) &&
                           IsInViewAt(control, kCollapsedWidth))
        << control.name;
    // Labels the logic writes get their text from the program, not from the description, so only
    // the other labels and the buttons are compared.
    if ((control.type == ControlType::Label && !control.writtenByLogic) ||
        control.type == ControlType::Button) {
      EXPECT_EQ(text(control.name), control.text) << control.name;
    }
    if (control.type == ControlType::ComboBox) {
      // The low two style bits tell the combo type: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
      // CBS_DROPDOWNLIST 3, so masking with 3 isolates them.
      const LONG_PTR kind = GetWindowLongPtrW(handle, GWL_STYLE) & 3;
      EXPECT_EQ(kind, control.style == ComboStyle::Editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST)
          << control.name;
    }
  }
  // No dialog has a file name chosen at start.
  EXPECT_EQ(Window().DialogFileName(kTemplateArchiveDialog), "");
  EXPECT_EQ(Window().DialogFileName(kImportDialog), "");
}

// A key as the message loop gets it from the queue, for the control with
// the keyboard focus.
MSG KeyDown(HWND control, WPARAM key) {
  // The message is only built, never posted. Tests hand it to TranslateKeyboard exactly as the
  // message loop would, with a repeat count of one in lParam.
  MSG message{};
  message.hwnd = control;
  message.message = WM_KEYDOWN;
  message.wParam = key;
  message.lParam = 1;
  return message;
}

TEST_F(WindowTest, TabRunsInReadingOrderOverTheControlsInView) {
  Start();
  HWND window = Window().Handle();
  // The control names in the order Tab visits them, from the first until it
  // comes round again.
  const auto walk = [&] {
    std::vector<Text> names;
    // A null start makes GetNextDlgTabItem return the window's first tab stop.
    HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    HWND at = first;
    // The walk stops when it comes back to the first control. The cap of 100 names ends it even if
    // it cycles without ever reaching the first again.
    while (at != nullptr && names.size() < 100) {
      // A handle matching no described control is recorded as "?", so a stray window still shows
      // in the failure.
      Text name = "?";
      for (const ControlDescription& control : MainWindowDescription().controls) {
        if (Control(control.name) == at) name = control.name;
      }
      names.push_back(name);
      at = GetNextDlgTabItem(window, at, FALSE);
      if (at == first) break;
    }
    return names;
  };
  const std::vector<Text> mainPanel = {kDatePicker,         kCityBox, kProjectNameBox,
                                       kOutputDirectoryBox, "按钮2",  "按钮1",
                                       kSettingsPanelButton};
  // Expanded, Tab must visit every control in exactly the description's tab order.
  const std::vector<Text> everything(MainWindowDescription().tabOrder.begin(),
                                     MainWindowDescription().tabOrder.end());
  ASSERT_EQ(walk(), mainPanel) << "collapsed";
  EXPECT_EQ(GetFocus(), Control(kDatePicker)) << "the first has the focus at start";

  // A real Tab key from the last control in view wraps to the first.
  SetFocus(Control(kSettingsPanelButton));
  MSG tab = KeyDown(Control(kSettingsPanelButton), VK_TAB);
  // TranslateKeyboard returns true when it consumed the key, so this also checks that Tab is
  // handled by the window rather than passed on.
  EXPECT_TRUE(Window().TranslateKeyboard(tab));
  EXPECT_EQ(GetFocus(), Control(kDatePicker));

  Click(kSettingsPanelButton);
  EXPECT_EQ(walk(), everything) << "expanded";
  SetFocus(Control(kSettingsPanelButton));
  tab = KeyDown(Control(kSettingsPanelButton), VK_TAB);
  EXPECT_TRUE(Window().TranslateKeyboard(tab));
  // The number format's box is the settings panel's first stop.
  EXPECT_EQ(GetFocus(), Control(kNumberFormatBox)) << "on into the settings panel";

  // Collapsed again, the cut-off controls keep their place and state.
  Window().SetSelection(kDateFormatBox, 5);
  Click(kSettingsPanelButton);
  EXPECT_EQ(walk(), mainPanel) << "collapsed again";
  EXPECT_EQ(Window().Selection(kDateFormatBox), 5);
  // Collapsing neither moves nor hides the controls: one at 462 lies beyond the 380-wide window
  // and is only cut off by its edge.
  EXPECT_EQ(PlaceOf(Control(kDateFormatBox)).left, 462);
  EXPECT_TRUE(IsWindowVisible(Control(kDateFormatBox)));
}

// Enter in a box of the main panel presses the create button; a date
// picker and an edit box are different kinds of window.
TEST_F(WindowTest, EnterInAMainPanelBoxRunsTheCreation) {
  // A successful creation destroys the window, so each box gets its own program and the loop
  // resets it at the end of each pass.
  for (const char* box : {kDatePicker, kProjectNameBox}) {
    Start();
    const Text project = Text("回车") + box;
    Window().SetEditText(kOutputDirectoryBox, work_.path());
    Window().SetEditText(kCityBox, "北京");
    Window().SetEditText(kProjectNameBox, project);
    // The date 2023-04-01 gives the "2304" at the start of the folder name checked below.
    Window().SetDate(kDatePicker, {2023, 4, 1});
    SetFocus(Control(box));
    MSG enter = KeyDown(Control(box), VK_RETURN);
    EXPECT_TRUE(Window().TranslateKeyboard(enter)) << box;
    EXPECT_TRUE(testing::PumpUntil([this] { return !program_->Commands().Creating(); })) << box;
    EXPECT_TRUE(Window().IsDestroyed()) << box;
    EXPECT_TRUE(host_.IsDirectory(work_.Join("2304BJ北京" + project))) << box;
    program_.reset();
    PumpMessages();
  }
  // One launch is recorded for each of the two runs.
  EXPECT_EQ(host_.CallsOf({"LaunchCommand"}).size(), 2u) << "the file manager, recorded only";
}

// Enter in the settings panel and Esc anywhere neither create, close nor clear.
TEST_F(WindowTest, EnterInTheSettingsPanelAndEscChangeNothing) {
  Start();
  Click(kSettingsPanelButton);
  Window().SetEditText(kOutputDirectoryBox, work_.path());
  Window().SetEditText(kCityBox, "北京");
  Window().SetEditText(kProjectNameBox, "某项目");
  Type(kClientBox, "甲方A");
  // The focus of an editable combo box is in its text field, a child window.
  HWND clientField = GetWindow(Control(kClientBox), GW_CHILD);
  ASSERT_NE(clientField, nullptr);
  // Enter is tried in the client box's text field and in the separator box, both in the settings
  // panel. Escape is tried in the main panel's controls and in the client box itself.
  std::vector<MSG> keys = {KeyDown(clientField, VK_RETURN),
                           KeyDown(Control(kSeparatorBox), VK_RETURN)};
  for (const char* control : {kDatePicker, kCityBox, kProjectNameBox, kOutputDirectoryBox, "按钮1",
                              kSettingsPanelButton, kClientBox}) {
    keys.push_back(KeyDown(Control(control), VK_ESCAPE));
  }
  for (MSG& key : keys) {
    SetFocus(key.hwnd);
    // A key TranslateKeyboard does not take is translated and dispatched as the message loop would
    // do, so the control's default handling also runs.
    if (!Window().TranslateKeyboard(key)) {
      TranslateMessage(&key);
      DispatchMessageW(&key);
    }
    PumpMessages();
  }
  EXPECT_FALSE(Window().IsDestroyed());
  EXPECT_TRUE(IsWindowVisible(Window().Handle()));
  // The window is still 1000 wide, so Escape did not collapse the panel either.
  EXPECT_EQ(Window().Width(), 1000);
  EXPECT_EQ(Window().EditText(kCityBox), "北京");
  EXPECT_EQ(Window().EditText(kProjectNameBox), "某项目");
  EXPECT_EQ(Window().EditText(kOutputDirectoryBox), work_.path());
  EXPECT_EQ(Window().ComboText(kClientBox), "甲方A");
  // No folder was made, nothing launched and no settings lock taken, so nothing was created,
  // opened or stored.
  EXPECT_TRUE(host_.CallsOf({"MakeDirectory", "LaunchCommand", "LockExclusively"}).empty())
      << "nothing created, opened or stored";
}

// A long template path shows its file name while the box has no focus,
// and the whole path as the tool tip; the box's text stays the whole path.
TEST_F(WindowTest, TemplateBoxShowsTheEndOfALongPath) {
  Start();
  Click(kSettingsPanelButton);
  HWND box = Control(kTemplateBox);
  // For a single-line edit control this message returns the index of the first visible character,
  // so a value above 0 means the text is scrolled.
  const auto firstShown = [&] { return SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0); };
  const Text longPath = "D:\\设计院\\模板库\\二〇二三年\\室内设计\\标准项目模板.zip";
  Window().SetEditText(kTemplateBox, longPath);
  EXPECT_EQ(Window().EditText(kTemplateBox), longPath);
  EXPECT_GT(firstShown(), 0) << "scrolled to the end";
  // The last character is inside the box.
  RECT client;
  GetClientRect(box, &client);
  // The index is the last UTF-16 unit of the converted path, the last character as the edit
  // control counts it.
  const LRESULT last = SendMessageW(box, EM_POSFROMCHAR, WideFromCp936(longPath).size() - 1, 0);
  // The x coordinate is in the low word and is cast to short because characters scrolled off to
  // the left have negative positions.
  EXPECT_LT(static_cast<short>(LOWORD(last)), client.right);
  EXPECT_GE(static_cast<short>(LOWORD(last)), 0);

  ASSERT_NE(Window().ToolTips(), nullptr);
  EXPECT_EQ(ToolTipOf(box), WideFromCp936(longPath));

  // While the user edits, the caret stays where it is; leaving shows the end again.
  SetFocus(box);
  // The caret is moved to the start and scrolled into view before typing, so the typed character
  // goes in at position 0.
  SendMessageW(box, EM_SETSEL, 0, 0);
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
  SendMessageW(box, WM_CHAR, L'E', 1);
  EXPECT_EQ(firstShown(), 0) << "typing at the start";
  EXPECT_EQ(Window().EditText(kTemplateBox), "E" + longPath);
  // Moving the focus to another box makes the template box lose it, and losing the focus shows the
  // end of the path again.
  SetFocus(Control(kSeparatorBox));
  EXPECT_GT(firstShown(), 0) << "left: the end again";

  // A path that fits needs no scrolling, so it is shown from its first character.
  Window().SetEditText(kTemplateBox, "D:\\a.zip");
  EXPECT_EQ(firstShown(), 0) << "a short path shows whole";
}

TEST_F(WindowTest, EveryControlHasAFontForChineseAndTheDescribedSize) {
  Start();
  HDC screen = GetDC(nullptr);
  for (const ControlDescription& control : MainWindowDescription().controls) {
    // Picture boxes and separator lines show no text, so they are not checked for a font.
    if (!control.place || control.type == ControlType::PictureBox ||
        control.type == ControlType::SeparatorLine) {
      continue;
    }
    const auto font =
        reinterpret_cast<HFONT>(SendMessageW(Control(control.name), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << control.name << " would show Chinese as boxes";
    LOGFONTW logical{};
    GetObjectW(font, sizeof logical, &logical);
    // A negative lfHeight gives the character height rather than the cell height: -12 pixels for
    // ordinary controls, -14 for headings.
    const int expected = control.font == LabelFont::Heading ? 14 : 12;
    EXPECT_EQ(logical.lfHeight, -expected) << control.name;
    EXPECT_EQ(logical.lfWeight, FW_NORMAL) << control.name;
    EXPECT_EQ(logical.lfCharSet, GB2312_CHARSET) << control.name;
    // The font the system picked for it can show the Simplified Chinese characters.
    HGDIOBJ previous = SelectObject(screen, font);
    EXPECT_EQ(GetTextCharset(screen), GB2312_CHARSET) << control.name;
    SelectObject(screen, previous);
  }
  ReleaseDC(nullptr, screen);
}

TEST_F(WindowTest, NotesAreRedAndOtherLabelsBlack) {
  Start();
  HDC dc = CreateCompatibleDC(nullptr);
  for (const ControlDescription& control : MainWindowDescription().controls) {
    if (control.type != ControlType::Label || control.writtenByLogic) continue;
    // The DC starts in a colour that is neither of the expected ones, so a handler that leaves the
    // text colour unchanged fails the check.
    SetTextColor(dc, RGB(1, 2, 3));
    // The message is sent straight to the parent window with the label as lParam, just as the
    // label would ask before painting.
    SendMessageW(Window().Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(Control(control.name)));
    const bool note = Text(control.name) == "标签18" || Text(control.name) == "标签19";
    EXPECT_EQ(GetTextColor(dc), note ? RGB(255, 0, 0) : RGB(0, 0, 0)) << control.name;
  }
  DeleteDC(dc);
}

// What the real window's name line shows, in the colour it is drawn in,
// and its tool tip.
struct ShownLine {
  // The name line's text as the window holds it, converted back from wide characters.
  Text text;
  // The text colour the parent's WM_CTLCOLORSTATIC handler sets for the line.
  COLORREF colour;
  std::wstring toolTip;
};

TEST_F(WindowTest, NameLineFollowsTypingAndTurnsRedForARefusal) {
  Start();
  // Each call reads the line afresh, so successive calls see the effect of the typing done in
  // between.
  const auto shown = [this] {
    HWND line = Control(kNameLine);
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(Window().Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(line));
    const COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return ShownLine{Window().LabelText(kNameLine), colour, ToolTipOf(line)};
  };
  // The file system is asked off the window's thread; its answer comes
  // back as a message.
  const auto checked = [this] {
    // This is false if PumpUntil gives up while the check is still running, and the ASSERT then
    // stops the test.
    return testing::PumpUntil([this] { return !program_->Commands().NameLineState().Checking(); });
  };
  ASSERT_TRUE(checked());
  // What is not given yet is asked for in black; a refusal is red.
  EXPECT_EQ(shown().text, kMissingOutputDirectoryMessage);
  EXPECT_EQ(shown().colour, RGB(0, 0, 0));
  Window().SetEditText(kOutputDirectoryBox, work_.path());
  // The slash in the city makes the name refused, and the refusal names the city slot.
  Type(kCityBox, "北/京");
  Type(kProjectNameBox, "某项目");
  ASSERT_TRUE(checked());
  EXPECT_NE(shown().text.find("项目城市"), Text::npos) << shown().text;
  EXPECT_EQ(shown().colour, RGB(255, 0, 0));
  Window().SetEditText(kCityBox, "北京");
  const CalendarDate today = Window().Date(kDatePicker);
  char stamp[8];
  // The stamp is the two-digit year and month: for 2024-07 it is "2407". The buffer of 8 holds
  // those four digits and the null.
  std::snprintf(stamp, sizeof stamp, "%02d%02d", today.year % 100, today.month);
  const Text name = stamp + Text("BJ北京某项目");
  ASSERT_TRUE(checked());
  EXPECT_EQ(shown().text, kNameLineNewFolder + name);
  EXPECT_EQ(shown().colour, RGB(0, 0, 0));
  // The tool tip gives the full path of the folder that would be created.
  EXPECT_EQ(shown().toolTip, WideFromCp936(work_.Join(name)));
}

TEST_F(WindowTest, DroppedListsShowTheirLongestItemWhole) {
  Start();
  HWND box = Control(kDateFormatBox);
  HDC dc = GetDC(box);
  // The text is measured in the box's own font; the screen's default font would give another
  // width.
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  const std::wstring longest = WideFromCp936("年年年年-月月日日");
  SIZE size{};
  GetTextExtentPoint32W(dc, longest.c_str(), static_cast<int>(longest.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(box, dc);
  // The dropped list must be strictly wider than the longest item's text, which leaves room for
  // the list's own margins.
  EXPECT_GT(SendMessageW(box, CB_GETDROPPEDWIDTH, 0, 0), size.cx);
}

TEST_F(WindowTest, StartRestoresTheSettingsFile) {
  // Each combo line lists items as text<|>number separated by <||>, then the selected index and
  // the text shown. For 甲方名称 this gives items 甲方A with 7 and 甲方B with -2, selection 1 and the text
  // 手写的甲方.
  WriteTestFile(SettingsPath(),
                "[组合框]\r\n"
                "组合框1=创建日期<|>0<||>项目城市<|>0<||>3<|>项目城市\r\n"
                "甲方名称=甲方A<|>7<||>甲方B<|>-2<||>1<|>手写的甲方\r\n"
                "专业名称=室内硬装<|>0<||>9<|>室内硬装\r\n"
                "[编辑框]\r\n编辑框3=D:\\Projects\r\n编辑框6=[kg]-[kg]\r\n编辑框1=上海\r\n");
  Start();
  // A drop-down list ignores the items stored in the file and keeps the program's own item count.
  EXPECT_EQ(Window().ItemCount("组合框1"), kElementKindCount)
      << "a drop-down list keeps the program's items";
  EXPECT_EQ(Window().Selection("组合框1"), 3) << "and takes the selection";
  // The text shown is the program's item at the stored index 3, not the text stored in the file.
  EXPECT_EQ(Cp936FromWide(WindowTextOf(Control("组合框1"))), "甲方名称");
  EXPECT_EQ(Window().ItemCount(kClientBox), 2);
  EXPECT_EQ(Window().ItemNumber(kClientBox, 0), 7);
  EXPECT_EQ(Window().ItemNumber(kClientBox, 1), -2);
  EXPECT_EQ(Window().Selection(kClientBox), 1);
  EXPECT_EQ(Cp936FromWide(WindowTextOf(Control(kClientBox))), "手写的甲方");
  EXPECT_EQ(Window().Selection(kDisciplineBox), 0);
  EXPECT_EQ(Cp936FromWide(WindowTextOf(Control(kOutputDirectoryBox))), "D:\\Projects");
  // The stored [kg] comes back as a space, and closing writes a space back as [kg], as the closing
  // test shows.
  EXPECT_EQ(Cp936FromWide(WindowTextOf(Control(kSeparatorBox))), " - ");
  EXPECT_EQ(Cp936FromWide(WindowTextOf(Control(kCityBox))), "上海") << "loading excludes nothing";
  // The city restored from the file also reaches the tracked values, not only the box.
  EXPECT_EQ(program_->Commands().Tracked().city, "上海");
  // A box the file does not mention keeps its default text.
  EXPECT_EQ(Cp936FromWide(WindowTextOf(Control("组合框4"))), "城市首字母") << "not in the file";
  EXPECT_EQ(Window().Width(), 380);
}

TEST_F(WindowTest, PanelButtonTwiceReturnsToTheCollapsedWindow) {
  Start();
  HWND window = Window().Handle();
  RECT before;
  GetWindowRect(window, &before);
  Click(kSettingsPanelButton);
  RECT expanded;
  GetWindowRect(window, &expanded);
  EXPECT_EQ(expanded.right - expanded.left, 1000);
  // Expanding and collapsing change only the width; the top-left corner stays where it was.
  EXPECT_EQ(std::pair(expanded.left, expanded.top), std::pair(before.left, before.top));
  EXPECT_EQ(WindowTextOf(Control(kSettingsPanelButton)), L"设置<<");
  Click(kSettingsPanelButton);
  RECT collapsed;
  GetWindowRect(window, &collapsed);
  EXPECT_EQ(collapsed.right - collapsed.left, 380);
  EXPECT_EQ(std::pair(collapsed.left, collapsed.top), std::pair(before.left, before.top));
  EXPECT_EQ(WindowTextOf(Control(kSettingsPanelButton)), L"设置>>");
}

// "+" on the real window: an empty text and a text already in the list are
// told in a message box and not added; "-" needs a selection.
TEST_F(WindowTest, PlusRefusesEmptyAndDuplicateTextsAndMinusNeedsASelection) {
  Start();
  {
    // The answerer closes each message box raised while it lives and records its text, so the
    // clicks below do not block.
    testing::MessageBoxAnswerer answerer;
    Click("按钮3");  // empty text field
    Type(kClientBox, "甲方A");
    Click("按钮3");
    Click("按钮3");
    // The second click adds 甲方A; only the first click (empty text) and the third (already in the
    // list) raise a box.
    ASSERT_EQ(answerer.Answered().size(), 2u);
    EXPECT_NE(answerer.Texts()[0].find("为空"), std::string::npos);
    EXPECT_NE(answerer.Texts()[1].find("已有"), std::string::npos);
  }
  ASSERT_EQ(Window().ItemCount(kClientBox), 1);
  EXPECT_EQ(Window().ItemText(kClientBox, 0), "甲方A");
  EXPECT_EQ(Window().Selection(kClientBox), 0) << "the entry that is there is selected";

  // An index of -1 clears the selection without removing any item.
  SendMessageW(Control(kClientBox), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  ASSERT_EQ(Window().Selection(kClientBox), -1);
  Click("按钮4");
  EXPECT_EQ(Window().ItemCount(kClientBox), 1) << "nothing selected, nothing removed";

  // The user picks the item from the list with the keyboard.
  SendMessageW(Control(kClientBox), WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_EQ(Window().Selection(kClientBox), 0);
  Click("按钮4");
  EXPECT_EQ(Window().ItemCount(kClientBox), 0);
  EXPECT_EQ(Cp936FromWide(WindowTextOf(Control(kClientBox))), "") << "its text goes with it";

  // Removing the selected first item of six leaves five, and the second item moves up to index 0.
  Click("按钮6");  // the discipline box's first item is selected at start
  EXPECT_EQ(Window().ItemCount(kDisciplineBox), 5);
  EXPECT_EQ(Window().ItemText(kDisciplineBox, 0), "室内软装");
}

TEST_F(WindowTest, TrackedCityFollowsTypingAndWriting) {
  Start();
  Type(kCityBox, "北京");
  EXPECT_EQ(program_->Commands().Tracked().city, "北京");
  // A backspace typed with the caret at the end deletes the last character, so the tracked city
  // follows deletions too.
  SendMessageW(Control(kCityBox), WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(program_->Commands().Tracked().city, "北");
  Window().SetEditText(kCityBox, "上海");
  EXPECT_EQ(program_->Commands().Tracked().city, "上海");
  // Text written through the plain API, bypassing the window's own setters, is tracked as well,
  // and it changes only the project name.
  SetWindowTextW(Control(kProjectNameBox), L"某项目");
  EXPECT_EQ(program_->Commands().Tracked().projectName, "某项目");
  EXPECT_EQ(program_->Commands().Tracked().city, "上海");
}

TEST_F(WindowTest, ClosingStoresTheSettingsAndTheNextStartIsCollapsed) {
  Start();
  Click(kSettingsPanelButton);
  Type(kCityBox, "北京");
  Type(kOutputDirectoryBox, "D:\\Projects");
  Type(kSeparatorBox, "_ _");
  Type(kClientBox, "甲方A");
  Click("按钮3");
  // WM_CLOSE is sent, so closing, storing and destroying have all finished when the call returns.
  SendMessageW(Window().Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(Window().IsDestroyed());
  EXPECT_EQ(Window().Handle(), nullptr);
  const Text file = ReadTestFile(SettingsPath());
  // The client list is stored as its one item 甲方A with number 0, selection -1 and the shown text
  // 甲方A.
  EXPECT_NE(file.find("\r\n甲方名称=甲方A<|>0<||>-1<|>甲方A\r\n"), Text::npos) << file;
  // The separator "_ _" is stored with its space written as [kg].
  EXPECT_NE(file.find("\r\n编辑框6=_[kg]_\r\n"), Text::npos) << file;
  EXPECT_NE(file.find("\r\n编辑框3=D:\\Projects\r\n"), Text::npos) << file;
  // The city is never written to the file, so the next start shows an empty city box.
  EXPECT_EQ(file.find("编辑框1="), Text::npos) << file;
  // Closing stores the settings exactly once.
  EXPECT_EQ(SettingsStores(), 1);

  // The first program is destroyed before the second starts, so the second reads the file the
  // first one stored.
  program_.reset();
  Start();
  EXPECT_EQ(Window().Width(), 380) << "the width is not stored";
  EXPECT_EQ(WindowTextOf(Control(kSettingsPanelButton)), L"设置>>");
  EXPECT_EQ(Cp936FromWide(WindowTextOf(Control(kSeparatorBox))), "_ _");
  EXPECT_EQ(Cp936FromWide(WindowTextOf(Control(kCityBox))), "") << "the city is not stored";
  EXPECT_EQ(Window().ItemText(kClientBox, 0), "甲方A");
}

// A refused press: once its message box is closed, the box the message
// names has the keyboard focus, in the settings panel opened for it.
TEST_F(WindowTest, ARefusalTakesTheFocusToTheBoxItNames) {
  Start();
  Type(kOutputDirectoryBox, work_.path());
  Type(kCityBox, "北京");
  Type(kProjectNameBox, "某项目");
  // A slash in the separator makes the creation refuse, and the refusal names the separator box.
  Window().SetEditText(kSeparatorBox, "/");
  {
    testing::MessageBoxAnswerer answerer;
    Click("按钮1");
    EXPECT_TRUE(testing::PumpUntil([this] { return !program_->Commands().Creating(); }));
    ASSERT_EQ(answerer.Answered().size(), 1u);
    EXPECT_NE(answerer.Texts()[0].find("分隔符号"), std::string::npos);
  }
  // Messages still queued after the box was closed are handled here, so the panel opening and the
  // focus change are checked only after they have run.
  PumpMessages();
  EXPECT_EQ(Window().Width(), 1000) << "the settings panel is open";
  EXPECT_EQ(GetFocus(), Control(kSeparatorBox));
  EXPECT_FALSE(Window().IsDestroyed());
}

TEST_F(WindowTest, CreateButtonRunsTheCreationWithTheBuiltInTemplate) {
  Start();
  Type(kOutputDirectoryBox, work_.path());
  Type(kCityBox, "北京");
  Type(kProjectNameBox, "某项目");
  Window().SetDate(kDatePicker, {2023, 4, 1});
  Click("按钮1");
  // The run asks the file system off the window's thread and ends on it.
  EXPECT_TRUE(testing::PumpUntil([this] { return !program_->Commands().Creating(); }));
  EXPECT_TRUE(Window().IsDestroyed());
  PumpMessages();
  EXPECT_EQ(Window().Handle(), nullptr) << "gone once the run has ended";

  // The date 2023-04 and the city and project typed above give the folder name 2304BJ北京某项目.
  const HostText folder = work_.Join("2304BJ北京某项目");
  EXPECT_TRUE(host_.IsDirectory(folder));
  EXPECT_TRUE(host_.IsDirectory(folder + "\\01-甲供资料"));
  // The built-in template is written into the test's Documents folder.
  EXPECT_TRUE(host_.FileExists(documents_.Join("文件夹模板.zip")));
  // The desktop shortcut points at the new folder.
  EXPECT_EQ(ShortcutTargetOf(desktop_.Join("2304BJ北京某项目.lnk")), folder);
  EXPECT_EQ(host_.CallsOf({"LaunchCommand"}).size(), 1u);
  // The run stored the settings once, and the window's destruction after it added no second store.
  EXPECT_EQ(SettingsStores(), 1) << "stored by the run, not again by a closing";
  EXPECT_NE(ReadTestFile(SettingsPath()).find("编辑框3=" + work_.path() + "\r\n"), Text::npos);
}

TEST_F(WindowTest, TheProgramEndsWhenACreationRunDestroysTheWindow) {
  program_.emplace(host_, Win32WindowOptions{.quitWhenDestroyed = true});
  program_->Start(SW_SHOWNOACTIVATE);
  Window().SetEditText(kOutputDirectoryBox, work_.path());
  Window().SetEditText(kProjectNameBox, "结束");
  // The click is posted, not sent, so it runs inside the message loop below. Destroying the window
  // then ends that loop, which would otherwise never return.
  PostMessageW(Control("按钮1"), BM_CLICK, 0, 0);
  // The loop returns 0 when the window's destruction ends it.
  EXPECT_EQ(RunMessageLoop(Window()), 0);
  EXPECT_EQ(Window().Handle(), nullptr);
}

}  // namespace
}  // namespace tarnwick
