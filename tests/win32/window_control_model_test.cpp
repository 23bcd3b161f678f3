// The control model on real window handles against the in-memory window,
// which is the reference for its semantics: the same operations must give
// the same results on both. Then what only the real window does: user
// picks, closing versus destroying, and the message box.
#include <windows.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "host/code_page.h"
#include "tests/support/message_boxes.h"
#include "tests/support/window_messages.h"
#include "tests/support/memory_window.h"
#include "ui/win32/win32_window.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::PumpMessages;

struct Realisation {
  const char* name;
  std::function<std::unique_ptr<ControlModel>()> make;
};

const Realisation kInMemory{"InMemory", [] { return std::make_unique<MemoryWindow>(); }};
const Realisation kWindowHandles{"WindowHandles", [] { return std::make_unique<Win32Window>(); }};

// A realisation of the main window that records the events it raises.
class ControlModelFixture {
 protected:
  // The listener stores each event's control name as its own Text next to the event, in the order
  // raised, so tests can compare the whole sequence with one vector.
  explicit ControlModelFixture(const Realisation& realisation) : window_(realisation.make()) {
    window_->SetEventListener(
        [this](TextView name, ControlEvent event) { events_.emplace_back(Text(name), event); });
  }
  // The window goes first and the queue is pumped after it, so whatever the destroyed real window
  // still posted is handled here and not in the next test.
  ~ControlModelFixture() {
    window_.reset();
    PumpMessages();
  }
  // Clearing first makes the box hold exactly the given items, each with the number 0, whatever
  // the window started with.
  void Fill(TextView box, std::initializer_list<const char*> items) {
    window_->RemoveAllItems(box);
    for (const char* item : items) window_->AddItem(box, item, 0);
  }
  // Reads the texts back by index from 0 to ItemCount minus one, so the vector's order is the
  // box's own order.
  std::vector<Text> ItemsOf(TextView box) const {
    std::vector<Text> items;
    for (int i = 0; i < window_->ItemCount(box); ++i) items.push_back(window_->ItemText(box, i));
    return items;
  }

  std::unique_ptr<ControlModel> window_;
  std::vector<std::pair<Text, ControlEvent>> events_;
};

// The same test bodies run once on each realisation; a result that differs between the in-memory
// window and the real one fails on one of the two.
class WindowControlModelTest : public ControlModelFixture,
                               public ::testing::TestWithParam<Realisation> {
 protected:
  WindowControlModelTest() : ControlModelFixture(GetParam()) {}
};

// Events are cleared before each text, so each write, even of an empty text or of 40000 bytes,
// must read back unchanged and raise exactly one TextChanged of its own.
TEST_P(WindowControlModelTest, EditTextsRoundTripAndEveryWriteIsAChange) {
  const std::vector<Text> texts = {"北京", "堃", "D:\\项目 A", "", Text(40000, 'x')};
  for (const Text& text : texts) {
    events_.clear();
    window_->SetEditText(kCityBox, text);
    EXPECT_EQ(window_->EditText(kCityBox), text) << text.size() << " bytes, no length limit";
    EXPECT_EQ(events_,
              (std::vector<std::pair<Text, ControlEvent>>{{kCityBox, ControlEvent::TextChanged}}));
  }
}

// The second write of "-" changes nothing on screen yet still raises one event: writes are not
// filtered by comparing with the old text.
TEST_P(WindowControlModelTest, WritingTheSameTextAgainIsAChangeToo) {
  window_->SetEditText(kSeparatorBox, "-");
  events_.clear();
  window_->SetEditText(kSeparatorBox, "-");
  EXPECT_EQ(events_.size(), 1u);
}

// `index` is what the test asks for; `selection` and `text` are what the box must then report.
struct SelectionCase {
  const char* name;
  const char* box;
  std::vector<const char*> items;
  int index;
  int selection;
  const char* text;
};

class WindowSelectionTest
    : public ControlModelFixture,
      public ::testing::TestWithParam<std::tuple<Realisation, SelectionCase>> {
 protected:
  WindowSelectionTest() : ControlModelFixture(std::get<0>(GetParam())) {}
};

// Selecting item 0 first makes the cases expecting -1 show that an index below range clears an
// existing selection. For example, ListBelowNone asks for -7 on three items and must end at -1
// with an empty text.
TEST_P(WindowSelectionTest, IndexIsClamped) {
  const SelectionCase& c = std::get<1>(GetParam());
  window_->RemoveAllItems(c.box);
  for (const char* item : c.items) window_->AddItem(c.box, item, 0);
  window_->SetSelection(c.box, 0);
  window_->SetSelection(c.box, c.index);
  EXPECT_EQ(window_->Selection(c.box), c.selection);
  EXPECT_EQ(window_->ComboText(c.box), c.text);
  EXPECT_TRUE(events_.empty()) << "selecting by program is no user pick";
}

const std::vector<const char*> kThree = {"甲", "乙", "丙"};

// An index past the end clamps to the last item: ListBeyond asks for 5 on three items and gets 2,
// "丙", as do ListAtCount with 3 and ListHuge with INT_MAX. An empty box gives -1 for any index.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSelectionTest,
    ::testing::Combine(
        ::testing::Values(kInMemory, kWindowHandles),
        ::testing::Values(SelectionCase{"ListFirst", "组合框1", kThree, 0, 0, "甲"},
                          SelectionCase{"ListLast", "组合框1", kThree, 2, 2, "丙"},
                          SelectionCase{"ListBeyond", "组合框1", kThree, 5, 2, "丙"},
                          SelectionCase{"ListAtCount", "组合框1", kThree, 3, 2, "丙"},
                          SelectionCase{"ListNone", "组合框1", kThree, -1, -1, ""},
                          SelectionCase{"ListBelowNone", "组合框1", kThree, -7, -1, ""},
                          SelectionCase{"ListHuge", "组合框1", kThree, INT_MAX, 2, "丙"},
                          SelectionCase{"ListEmpty", "组合框1", {}, 0, -1, ""},
                          SelectionCase{"EditableBeyond", kClientBox, kThree, 5, 2, "丙"},
                          SelectionCase{"EditableNone", kClientBox, kThree, -1, -1, ""},
                          SelectionCase{"EditableBelowNone", kClientBox, kThree, -7, -1, ""},
                          SelectionCase{"EditableEmpty", kClientBox, {}, 4, -1, ""})),
    [](const auto& info) {
      // Joins realisation and case, for example "InMemory_ListBeyond", so each combination has its
      // own test name.
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// In an editable combo box the text field is separate from the list: hand text, even an empty one,
// leaves selection 2 in place.
TEST_P(WindowControlModelTest, WritingTheTextFieldKeepsTheSelection) {
  window_->SetSelection(kDisciplineBox, 2);
  EXPECT_EQ(window_->ComboText(kDisciplineBox), "灯光设计");
  window_->SetComboText(kDisciplineBox, "手写的专业");
  EXPECT_EQ(window_->Selection(kDisciplineBox), 2);
  EXPECT_EQ(window_->ComboText(kDisciplineBox), "手写的专业");
  window_->SetComboText(kDisciplineBox, "");
  EXPECT_EQ(window_->Selection(kDisciplineBox), 2);
  EXPECT_EQ(window_->ComboText(kDisciplineBox), "");
}

// The window starts with 组合框1 selected at item 0, "创建日期"; neither write changes the selection or
// the shown text, since a drop-down list has no text field of its own.
TEST_P(WindowControlModelTest, WritingADropDownListsTextShowsNothing) {
  window_->SetComboText("组合框1", "项目名称");
  window_->SetComboText("组合框1", "不是一项");
  EXPECT_EQ(window_->Selection("组合框1"), 0);
  EXPECT_EQ(window_->ComboText("组合框1"), "创建日期");
}

// The discipline box starts with six items, so the five new ones land at positions 6 to 10 and the
// count is 11. The numbers include both 32-bit extremes to show they round-trip unchanged.
TEST_P(WindowControlModelTest, AddingKeepsSelectionTextAndNumbers) {
  window_->SetSelection(kDisciplineBox, 1);
  window_->SetComboText(kDisciplineBox, "手写");
  const std::vector<std::int32_t> numbers = {0, 1, -1, INT32_MAX, INT32_MIN};
  for (std::int32_t number : numbers)
    window_->AddItem(kDisciplineBox, "新" + NumberToText(number), number);
  ASSERT_EQ(window_->ItemCount(kDisciplineBox), 11);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int position = 6 + static_cast<int>(i);
    EXPECT_EQ(window_->ItemText(kDisciplineBox, position), "新" + NumberToText(numbers[i]));
    EXPECT_EQ(window_->ItemNumber(kDisciplineBox, position), numbers[i]);
  }
  EXPECT_EQ(window_->Selection(kDisciplineBox), 1);
  EXPECT_EQ(window_->ComboText(kDisciplineBox), "手写");
  // Reads outside the list give defaults: an empty text for index 11 and the number 0 for index
  // -1.
  EXPECT_EQ(window_->ItemText(kDisciplineBox, 11), "") << "outside the list";
  EXPECT_EQ(window_->ItemNumber(kDisciplineBox, -1), 0);
}

// `selected` is set before `position` is removed; `items` and `selection` are what must remain.
struct RemovalCase {
  const char* name;
  const char* box;
  int selected;  // before the removal
  int position;
  std::vector<Text> items;
  int selection;  // after
};

class WindowRemovalTest : public ControlModelFixture,
                          public ::testing::TestWithParam<std::tuple<Realisation, RemovalCase>> {
 protected:
  WindowRemovalTest() : ControlModelFixture(std::get<0>(GetParam())) {}
};

// Editable boxes get hand text after the selection, since writing the text keeps the selection, so
// the test can show that a removal leaves the text field alone.
TEST_P(WindowRemovalTest, LaterItemsMoveUpAndTheSelectionStaysWithItsItem) {
  const RemovalCase& c = std::get<1>(GetParam());
  Fill(c.box, {"甲", "乙", "丙"});
  window_->SetSelection(c.box, c.selected);
  const bool editable = window_->IsEditableCombo(c.box);
  if (editable) window_->SetComboText(c.box, "手写");
  window_->RemoveItem(c.box, c.position);
  EXPECT_EQ(ItemsOf(c.box), c.items);
  EXPECT_EQ(window_->Selection(c.box), c.selection);
  // A list box shows its selected item's text after the removal, or an empty text when nothing is
  // selected.
  const Text shown = c.selection >= 0 ? c.items[static_cast<std::size_t>(c.selection)] : Text();
  EXPECT_EQ(window_->ComboText(c.box), editable ? "手写" : shown) << "the text field stays";
}

// ListBefore selects "乙" at 1 and removes 0, leaving "乙" at 0. Removing the selected item leaves
// nothing selected, and positions -1 or 3 remove nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowRemovalTest,
    ::testing::Combine(
        ::testing::Values(kInMemory, kWindowHandles),
        ::testing::Values(RemovalCase{"ListBefore", "组合框1", 1, 0, {"乙", "丙"}, 0},
                          RemovalCase{"ListSelected", "组合框1", 1, 1, {"甲", "丙"}, -1},
                          RemovalCase{"ListAfter", "组合框1", 1, 2, {"甲", "乙"}, 1},
                          RemovalCase{"ListNoneSelected", "组合框1", -1, 0, {"乙", "丙"}, -1},
                          RemovalCase{"ListMinusOne", "组合框1", 1, -1, {"甲", "乙", "丙"}, 1},
                          RemovalCase{"ListAtCount", "组合框1", 1, 3, {"甲", "乙", "丙"}, 1},
                          RemovalCase{"EditableBefore", kClientBox, 2, 0, {"乙", "丙"}, 1},
                          RemovalCase{"EditableSelected", kClientBox, 1, 1, {"甲", "丙"}, -1},
                          RemovalCase{"EditableAfter", kClientBox, 0, 2, {"甲", "乙"}, 0},
                          RemovalCase{
                              "EditableMinusOne", kClientBox, 0, -1, {"甲", "乙", "丙"}, 0})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// Removing all items clears the editable box's hand text too, and 组合框1, which showed "创建日期", then
// shows nothing.
TEST_P(WindowControlModelTest, RemovingAllItemsEmptiesListAndTextField) {
  window_->SetComboText(kDisciplineBox, "手写");
  window_->RemoveAllItems(kDisciplineBox);
  EXPECT_EQ(window_->ItemCount(kDisciplineBox), 0);
  EXPECT_EQ(window_->Selection(kDisciplineBox), -1);
  EXPECT_EQ(window_->ComboText(kDisciplineBox), "");
  window_->RemoveAllItems("组合框1");
  EXPECT_EQ(window_->ComboText("组合框1"), "");
}

// The order is the order the controls were declared in, not their names' order: 组合框2 comes before
// 组合框1.
TEST_P(WindowControlModelTest, ControlsOfAKindInDeclarationOrder) {
  EXPECT_EQ(window_->ControlsOfKind(ControlKind::ComboBox),
            (std::vector<Text>{"组合框2", "组合框3", "组合框6", "组合框5", "组合框4", "组合框1",
                               "甲方名称", "日期格式", "专业名称"}));
  EXPECT_EQ(window_->ControlsOfKind(ControlKind::EditBox),
            (std::vector<Text>{"编辑框6", "编辑框5", "编辑框4", "编辑框7", "编辑框3", "编辑框2",
                               "编辑框1"}));
  // The right-click entry's box shows the registry and is no setting.
  EXPECT_EQ(window_->ControlsOfKind(ControlKind::CheckBox), std::vector<Text>{"复选框2"});
}

// Wrong kinds and unknown names are silent on both realisations: each write is dropped, each read
// gives an empty or -1 default, 组合框1 keeps its text, and no event is raised.
TEST_P(WindowControlModelTest, UnknownNamesAndOtherKindsReadEmptyAndIgnoreWrites) {
  window_->SetEditText("编辑框9", "x");
  window_->SetEditText("组合框1", "x");  // a combo box is no edit box
  window_->AddItem(kCityBox, "x", 1);
  window_->SetCaption(kCityBox, "x");
  EXPECT_EQ(window_->EditText("编辑框9"), "");
  EXPECT_EQ(window_->EditText("组合框1"), "");
  EXPECT_EQ(window_->EditText(kCityBox), "");
  EXPECT_EQ(window_->ItemCount(kCityBox), 0);
  EXPECT_EQ(window_->Selection(kCityBox), -1);
  EXPECT_EQ(window_->Caption(kCityBox), "");
  EXPECT_EQ(window_->ComboText("组合框1"), "创建日期");
  EXPECT_FALSE(window_->IsEditableCombo("组合框1"));
  EXPECT_TRUE(window_->IsEditableCombo(kClientBox));
  EXPECT_TRUE(events_.empty());
}

// 29 February 2024 checks that a leap day survives the round trip. The window starts 1000 wide,
// and a file name set on one dialog leaves the import dialog's empty.
TEST_P(WindowControlModelTest, CaptionDateWidthAndDialogFileNameRoundTrip) {
  window_->SetCaption(kSettingsPanelButton, "设置<<");
  EXPECT_EQ(window_->Caption(kSettingsPanelButton), "设置<<");
  window_->SetDate(kDatePicker, {2024, 2, 29});
  const CalendarDate date = window_->Date(kDatePicker);
  EXPECT_EQ(std::tuple(date.year, date.month, date.day), std::tuple(2024, 2, 29));
  EXPECT_EQ(window_->Width(), 1000);
  window_->SetWidth(380);
  EXPECT_EQ(window_->Width(), 380);
  window_->SetDialogFileName(kTemplateArchiveDialog, "D:\\模板\\a.zip");
  EXPECT_EQ(window_->DialogFileName(kTemplateArchiveDialog), "D:\\模板\\a.zip");
  EXPECT_EQ(window_->DialogFileName(kImportDialog), "") << "each component has its own";
  EXPECT_TRUE(events_.empty());
}

// Pumping after Destroy gives the real window's queued messages their chance to raise events; a
// write and a second Destroy afterwards must raise nothing either.
TEST_P(WindowControlModelTest, DestroyedWindowRaisesNothingMore) {
  window_->Destroy();
  EXPECT_TRUE(window_->IsDestroyed());
  PumpMessages();
  window_->SetEditText(kCityBox, "北京");
  window_->Destroy();
  EXPECT_TRUE(events_.empty()) << "not even a closing event";
}

INSTANTIATE_TEST_SUITE_P(Realisations, WindowControlModelTest,
                         ::testing::Values(kInMemory, kWindowHandles),
                         [](const auto& info) { return std::string(info.param.name); });

// What only the window on handles does.
class WindowHandlesTest : public ControlModelFixture, public ::testing::Test {
 protected:
  WindowHandlesTest() : ControlModelFixture(kWindowHandles) {}
  // The cast holds because this fixture is always built from kWindowHandles, which makes a
  // Win32Window.
  Win32Window& Window() { return static_cast<Win32Window&>(*window_); }
};

// The down-arrow key goes to the combo box as a user's key would and moves it from 0 to 1; only
// that move raises ItemSelected, not the SetSelection before it.
TEST_F(WindowHandlesTest, AUserPickIsReportedAndAProgramSelectionIsNot) {
  HWND box = Window().ControlHandle("组合框4");
  window_->SetSelection("组合框4", 0);
  SendMessageW(box, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(window_->Selection("组合框4"), 1);
  EXPECT_EQ(events_,
            (std::vector<std::pair<Text, ControlEvent>>{{"组合框4", ControlEvent::ItemSelected}}));
}

// The listener is replaced to check, while the close is being asked about, that the window and the
// city box's text still exist.
TEST_F(WindowHandlesTest, ClosingAsksTheListenerFirstAndThenGoes) {
  bool existedWhileAsked = false;
  window_->SetEventListener([&](TextView name, ControlEvent event) {
    events_.emplace_back(Text(name), event);
    existedWhileAsked = IsWindow(Window().Handle()) && window_->EditText(kCityBox) == "北京";
  });
  window_->SetEditText(kCityBox, "北京");
  events_.clear();
  SendMessageW(Window().Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  // The window-level event carries an empty control name.
  EXPECT_EQ(events_,
            (std::vector<std::pair<Text, ControlEvent>>{{"", ControlEvent::WindowCanBeClosed}}));
  EXPECT_TRUE(existedWhileAsked) << "the controls are still there for storing";
  EXPECT_TRUE(window_->IsDestroyed());
  EXPECT_EQ(Window().Handle(), nullptr);
  EXPECT_EQ(window_->EditText(kCityBox), "") << "a window that is gone reads as empty";
}

// The handler destroys the window from inside the button's own click. The window reports destroyed
// at once, but the button's handle goes only once the queue is pumped.
TEST_F(WindowHandlesTest, DestroyingWaitsForTheRunningHandler) {
  HWND button = Window().ControlHandle("按钮1");
  window_->SetEventListener([&](TextView, ControlEvent event) {
    events_.emplace_back("", event);
    window_->Destroy();
    EXPECT_TRUE(IsWindow(button)) << "the button is still inside its own click";
  });
  SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_TRUE(window_->IsDestroyed());
  PumpMessages();
  EXPECT_FALSE(IsWindow(button));
  EXPECT_EQ(events_.size(), 1u);
}

// Shows a message on the window and returns the box as the user saw it.
testing::AnsweredMessageBox ShowAndAnswer(ControlModel& window, TextView message,
                                          MessageKind kind) {
  // The answerer is made before the message is shown, so it is in place to answer the modal box.
  // With nothing answered a default box is returned, so the checks fail instead of indexing an
  // empty list.
  testing::MessageBoxAnswerer answerer;
  window.ShowMessage(message, kind);
  return answerer.Answered().empty() ? testing::AnsweredMessageBox{} : answerer.Answered()[0];
}

TEST_F(WindowHandlesTest, MessageCarriesTheWindowsTitle) {
  const testing::AnsweredMessageBox box =
      ShowAndAnswer(*window_, "请先选择生成路径。", MessageKind::Warning);
  EXPECT_EQ(box.title, L"TarnwickV2.2.2");
  EXPECT_EQ(box.text, L"请先选择生成路径。");
}

TEST_F(WindowHandlesTest, MessageShowsTheIconOfItsKind) {
  // The icon is an LPCSTR because the IDI_ values are resource numbers; LoadIconA with no module
  // returns the system's handle for that icon, so handles can be compared directly.
  const struct {
    MessageKind kind;
    LPCSTR icon;  // a system icon's number
  } cases[] = {{MessageKind::Information, IDI_INFORMATION},
               {MessageKind::Warning, IDI_WARNING},
               {MessageKind::Error, IDI_ERROR}};
  for (const auto& c : cases) {
    const HICON icon = ShowAndAnswer(*window_, "完成", c.kind).icon;
    EXPECT_NE(icon, nullptr) << static_cast<int>(c.kind);
    EXPECT_EQ(icon, LoadIconA(nullptr, c.icon)) << static_cast<int>(c.kind);
  }
}

// A question offers Yes and No with No as the default: Enter answers No.
TEST_F(WindowHandlesTest, QuestionAnswersYesOnlyWhenYesIsPressed) {
  // An empty list of answers leaves the default button to answer, which must be No and give false.
  for (const auto& [answers, expected] :
       {std::pair{std::vector<int>{}, false}, std::pair{std::vector<int>{IDNO}, false},
        std::pair{std::vector<int>{IDYES}, true}}) {
    testing::MessageBoxAnswerer answerer(answers);
    EXPECT_EQ(window_->AskYesNo("要重置全部设置吗？"), expected);
    // Each question must show exactly one box.
    ASSERT_EQ(answerer.Answered().size(), 1u);
    const testing::AnsweredMessageBox& box = answerer.Answered()[0];
    EXPECT_EQ(box.title, L"TarnwickV2.2.2");
    EXPECT_EQ(box.text, L"要重置全部设置吗？");
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(box.defaultButton, IDNO);
    EXPECT_EQ(box.icon, LoadIconA(nullptr, IDI_QUESTION));
  }
}

}  // namespace
}  // namespace tarnwick
