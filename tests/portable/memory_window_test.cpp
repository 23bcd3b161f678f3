/*
 * Tests MemoryWindow, an in-memory window built from a WindowDescription. The cases cover its
 * starting state, how combo selections are clamped, how items are added and removed, which writes
 * raise events, close and destroy behaviour, and that writes to unknown names or to the wrong kind
 * of control are ignored. The fixture builds the main window with a fixed date and records every
 * raised event, in order, through the listener. Reads of the window's state go through the same
 * names the description declares.
 */
#include "tests/support/memory_window.h"

#include <gtest/gtest.h>

#include <ctime>
#include <tuple>
#include <utility>

namespace tarnwick {
namespace {

using namespace control_names;

class MemoryWindowTest : public ::testing::Test {
 protected:
  // The listener is set in the constructor, before any test body runs, so events_ holds every
  // event the test causes, in order.
  MemoryWindowTest() {
    window_.SetEventListener(
        [this](TextView name, ControlEvent event) { events_.emplace_back(Text(name), event); });
  }

  // A fixed date keeps date checks stable; TodayWhenNoDateIsGiven builds a window without one.
  MemoryWindow window_{MainWindowDescription(), CalendarDate{2023, 4, 1}};
  std::vector<std::pair<Text, ControlEvent>> events_;
};

// Slot texts follow the description's initial selections. The discipline box has item 0 selected
// while its text field is empty.
TEST_F(MemoryWindowTest, FirstStartStates) {
  const std::vector<Text> slotTexts = {"创建日期", "城市首字母", "项目城市",
                                       "项目名称", "此项留空",   "此项留空"};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_EQ(window_.ComboText(kSlotBoxes[slot]), slotTexts[slot]) << slot;
    EXPECT_EQ(window_.ItemCount(kSlotBoxes[slot]), kElementKindCount);
  }
  EXPECT_EQ(window_.Selection(kDateFormatBox), 0);
  EXPECT_EQ(window_.ComboText(kDateFormatBox), "年年月月");
  EXPECT_EQ(window_.ItemCount(kClientBox), 0);
  EXPECT_EQ(window_.Selection(kClientBox), -1);
  EXPECT_EQ(window_.ComboText(kClientBox), "");
  EXPECT_EQ(window_.ItemCount(kDisciplineBox), 6);
  EXPECT_EQ(window_.ItemText(kDisciplineBox, 5), "规划设计");
  EXPECT_EQ(window_.Selection(kDisciplineBox), 0) << "selected, then the text field emptied";
  EXPECT_EQ(window_.ComboText(kDisciplineBox), "");
  for (const Text& box : window_.ControlsOfKind(ControlKind::EditBox)) {
    // Only the number format starts with a text: the default format.
    EXPECT_EQ(window_.EditText(box), box == kNumberFormatBox ? "{年年年年}-{序号3}" : "") << box;
  }
  EXPECT_FALSE(window_.IsChecked(kRegisterCheckBox));
  const CalendarDate date = window_.Date(kDatePicker);
  EXPECT_EQ(std::tuple(date.year, date.month, date.day), std::tuple(2023, 4, 1));
  EXPECT_EQ(window_.Caption(kSettingsPanelButton), "设置>>");
  EXPECT_EQ(window_.LabelText("标签20"), "分隔符号：");
  EXPECT_EQ(window_.Width(), 1000) << "created at full size; collapsing is the start-up's job";
  EXPECT_EQ(window_.DialogFileName(kTemplateArchiveDialog), "");
  EXPECT_FALSE(window_.IsDestroyed());
  EXPECT_TRUE(events_.empty()) << "creating raises no events";
}

TEST_F(MemoryWindowTest, ControlsOfAKindInDeclarationOrder) {
  EXPECT_EQ(window_.ControlsOfKind(ControlKind::ComboBox),
            (std::vector<Text>{"组合框2", "组合框3", "组合框6", "组合框5", "组合框4", "组合框1",
                               "甲方名称", "日期格式", "专业名称"}));
  EXPECT_EQ(window_.ControlsOfKind(ControlKind::EditBox),
            (std::vector<Text>{"编辑框6", "编辑框5", "编辑框4", "编辑框7", "编辑框3", "编辑框2",
                               "编辑框1"}));
  EXPECT_EQ(window_.ControlsOfKind(ControlKind::CheckBox), std::vector<Text>{"复选框2"});
}

// localtime returns a pointer to shared storage, so the struct is copied at once. tm_year counts
// from 1900 and tm_mon from 0, hence the +1900 and +1.
std::tuple<int, int, int> LocalDateNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm local = *std::localtime(&now);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The date is read before and after creating the window; if midnight passes in between, the shown
// date matches one of the two.
TEST_F(MemoryWindowTest, TodayWhenNoDateIsGiven) {
  const auto before = LocalDateNow();
  const CalendarDate date = MemoryWindow().Date(kDatePicker);
  const auto after = LocalDateNow();  // differs from `before` only across midnight
  const std::tuple shown(date.year, date.month, date.day);
  EXPECT_TRUE(shown == before || shown == after);
}

// One SetSelection call, with the selection and combo text expected afterwards.
struct SelectionCase {
  const char* name;
  const char* box;
  int index;
  int expectedSelection;
  Text expectedText;
};

class SelectionWriteTest : public MemoryWindowTest,
                           public ::testing::WithParamInterface<SelectionCase> {};

// Out-of-range indexes are clamped: 日期格式 has 6 items, so both 6 and 1000 select 5, and anything
// below -1 becomes -1. A box with no items ends at -1 even for index 0. Combo text shows the
// selected item, or "" for -1.
TEST_P(SelectionWriteTest, ClampsAndShowsTheSelectedItem) {
  const SelectionCase& c = GetParam();
  window_.SetSelection(c.box, c.index);
  EXPECT_EQ(window_.Selection(c.box), c.expectedSelection);
  EXPECT_EQ(window_.ComboText(c.box), c.expectedText);
  EXPECT_TRUE(events_.empty()) << "writing the selection raises no event";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionWriteTest,
    ::testing::Values(SelectionCase{"DropDownInRange", "组合框1", 3, 3, "甲方名称"},
                      SelectionCase{"DropDownBeyondSelectsLast", "日期格式", 6, 5,
                                    "年年年年-月月日日"},
                      SelectionCase{"DropDownFarBeyond", "日期格式", 1000, 5, "年年年年-月月日日"},
                      SelectionCase{"DropDownMinusOne", "组合框1", -1, -1, ""},
                      SelectionCase{"DropDownBelowMinusOne", "组合框1", -7, -1, ""},
                      SelectionCase{"EditableFieldFollows", "专业名称", 2, 2, "灯光设计"},
                      SelectionCase{"EditableBeyond", "专业名称", 6, 5, "规划设计"},
                      SelectionCase{"EditableNoneEmptiesField", "专业名称", -1, -1, ""},
                      SelectionCase{"NoItems", "甲方名称", 0, -1, ""}),
    [](const auto& info) { return info.param.name; });

// An editable field takes any text, and its selection stays at the starting 0.
TEST_F(MemoryWindowTest, EditableTextIsAnyTextAndKeepsTheSelection) {
  window_.SetComboText(kDisciplineBox, "不在列表中");
  EXPECT_EQ(window_.ComboText(kDisciplineBox), "不在列表中");
  EXPECT_EQ(window_.Selection(kDisciplineBox), 0);
}

// A drop-down list's text is always its selected item, so the write is dropped.
TEST_F(MemoryWindowTest, DropDownListIgnoresTextWrites) {
  window_.SetComboText(kDateFormatBox, "年年");
  EXPECT_EQ(window_.Selection(kDateFormatBox), 0);
  EXPECT_EQ(window_.ComboText(kDateFormatBox), "年年月月");
}

// Items are appended with their number, duplicates and empty text included. Outside the list,
// ItemText gives "" and ItemNumber gives 0.
TEST_F(MemoryWindowTest, AddingAppendsWithoutTouchingSelectionOrText) {
  window_.SetComboText(kClientBox, "某甲方");
  window_.AddItem(kClientBox, "某甲方", 0);
  window_.AddItem(kClientBox, "某甲方", 0);
  window_.AddItem(kClientBox, "", -3);
  EXPECT_EQ(window_.ItemCount(kClientBox), 3);
  EXPECT_EQ(window_.ItemText(kClientBox, 1), "某甲方");
  EXPECT_EQ(window_.ItemNumber(kClientBox, 2), -3);
  EXPECT_EQ(window_.Selection(kClientBox), -1);
  EXPECT_EQ(window_.ComboText(kClientBox), "某甲方");
  EXPECT_EQ(window_.ItemText(kClientBox, 3), "") << "outside the list";
  EXPECT_EQ(window_.ItemNumber(kClientBox, -1), 0);
}

// Positions below 0 or at or after the item count are ignored.
TEST_F(MemoryWindowTest, RemovingOutsideTheListChangesNothing) {
  for (int position : {-1, -2, 6, 100}) window_.RemoveItem(kDisciplineBox, position);
  EXPECT_EQ(window_.ItemCount(kDisciplineBox), 6);
  EXPECT_EQ(window_.Selection(kDisciplineBox), 0);
}

// Trace: selecting 3 and removing item 1 shifts later items up, so the selection follows its item
// to 2; removing item 4, which lies after it, leaves 2.
TEST_F(MemoryWindowTest, RemovingKeepsTheSelectedItemSelected) {
  window_.SetSelection(kDisciplineBox, 3);  // 建筑设计
  window_.RemoveItem(kDisciplineBox, 1);
  EXPECT_EQ(window_.ItemCount(kDisciplineBox), 5);
  EXPECT_EQ(window_.ItemText(kDisciplineBox, 1), "灯光设计") << "later items move up";
  EXPECT_EQ(window_.Selection(kDisciplineBox), 2);
  window_.RemoveItem(kDisciplineBox, 4);
  EXPECT_EQ(window_.Selection(kDisciplineBox), 2) << "a later item goes";
}

// An editable box keeps its text when its selected item goes, but a drop-down list then shows "".
TEST_F(MemoryWindowTest, RemovingTheSelectedItemLeavesNothingSelected) {
  window_.SetSelection(kDisciplineBox, 2);
  window_.RemoveItem(kDisciplineBox, 2);
  EXPECT_EQ(window_.Selection(kDisciplineBox), -1);
  EXPECT_EQ(window_.ComboText(kDisciplineBox), "灯光设计") << "the text field keeps its text";

  window_.SetSelection(kDateFormatBox, 1);
  window_.RemoveItem(kDateFormatBox, 1);
  EXPECT_EQ(window_.ComboText(kDateFormatBox), "") << "a drop-down list shows nothing";
}

// Both kinds end with no items and no selection, and the drop-down's text is empty.
TEST_F(MemoryWindowTest, RemovingAllEmptiesListAndTextField) {
  window_.RemoveAllItems(kDisciplineBox);
  window_.RemoveAllItems("组合框1");
  EXPECT_EQ(window_.ItemCount(kDisciplineBox), 0);
  EXPECT_EQ(window_.Selection(kDisciplineBox), -1);
  EXPECT_EQ(window_.ComboText("组合框1"), "");
}

// Two identical writes raise two events: a write is not compared with the old text.
TEST_F(MemoryWindowTest, WritingAnEditBoxRaisesTextChanged) {
  window_.SetEditText(kCityBox, "北京");
  window_.SetEditText(kCityBox, "北京");
  EXPECT_EQ(window_.EditText(kCityBox), "北京");
  const std::vector<std::pair<Text, ControlEvent>> expected = {
      {"编辑框1", ControlEvent::TextChanged}, {"编辑框1", ControlEvent::TextChanged}};
  EXPECT_EQ(events_, expected);
}

// The listener is replaced here; it runs after the text is stored, so reading the box inside it
// gives the new text.
TEST_F(MemoryWindowTest, TheListenerSeesTheNewText) {
  Text seen;
  window_.SetEventListener([&](TextView name, ControlEvent) { seen = window_.EditText(name); });
  window_.SetEditText(kProjectNameBox, "某项目");
  EXPECT_EQ(seen, "某项目");
}

// PickItem selects item 7 and raises ItemSelected, unlike SetSelection; Click and Raise each add
// one event.
TEST_F(MemoryWindowTest, UserActionsRaiseTheirEvents) {
  window_.Click("按钮1");
  window_.PickItem("组合框4", 7);
  window_.Raise("图片框广告", ControlEvent::LeftMouseDown);
  EXPECT_EQ(window_.ComboText("组合框4"), "分隔符号");
  const std::vector<std::pair<Text, ControlEvent>> expected = {
      {"按钮1", ControlEvent::Clicked},
      {"组合框4", ControlEvent::ItemSelected},
      {"图片框广告", ControlEvent::LeftMouseDown}};
  EXPECT_EQ(events_, expected);
}

// RequestClose raises WindowCanBeClosed under the empty name and then destroys the window; a
// second request raises nothing.
TEST_F(MemoryWindowTest, ClosingRaisesCanBeClosedThenTheWindowIsGone) {
  window_.RequestClose();
  EXPECT_TRUE(window_.IsDestroyed());
  const std::vector<std::pair<Text, ControlEvent>> expected = {
      {"", ControlEvent::WindowCanBeClosed}};
  EXPECT_EQ(events_, expected);
  window_.RequestClose();
  EXPECT_EQ(events_.size(), 1u) << "a window closes once";
}

// Destroy raises no event, and later writes and clicks raise none either.
TEST_F(MemoryWindowTest, DestroyingRaisesNothingAndSilencesTheWindow) {
  window_.Destroy();
  EXPECT_TRUE(window_.IsDestroyed());
  window_.SetEditText(kCityBox, "x");
  window_.Click("按钮1");
  EXPECT_TRUE(events_.empty());
}

// Writes to unknown names or to the wrong kind change nothing, and reads give "", -1 or 0. The
// label keeps its described text after SetCaption. IsEditableCombo is true only for an editable
// combo box.
TEST_F(MemoryWindowTest, UnknownNamesAndOtherKindsReadEmptyAndIgnoreWrites) {
  window_.SetEditText("编辑框9", "x");
  window_.SetEditText(kClientBox, "x");  // a combo box, not an edit box
  window_.AddItem(kCityBox, "x", 0);
  window_.SetSelection("标签1", 0);
  window_.SetCaption("标签1", "x");
  EXPECT_EQ(window_.EditText("编辑框9"), "");
  EXPECT_EQ(window_.ComboText(kClientBox), "");
  EXPECT_EQ(window_.ItemCount(kCityBox), 0);
  EXPECT_EQ(window_.Selection("标签1"), -1);
  EXPECT_EQ(window_.LabelText("标签1"), "创建日期:");
  EXPECT_FALSE(window_.IsEditableCombo(kDateFormatBox));
  EXPECT_TRUE(window_.IsEditableCombo(kClientBox));
  EXPECT_FALSE(window_.IsEditableCombo(kCityBox));
  EXPECT_TRUE(events_.empty());
}

// ShowMessage appends to both records in call order: Messages keeps only the texts, while
// ShownMessages also keeps the kinds. The byte literal is given length 8 so that its embedded zero
// byte is kept.
TEST_F(MemoryWindowTest, WindowPropertiesAndRecords) {
  window_.SetWidth(380);
  window_.SetCaption(kSettingsPanelButton, "设置<<");
  window_.SetDialogFileName(kTemplateArchiveDialog, "D:\\模板\\a.zip");
  window_.SetPicture(kPromotionPicture, Bytes("GIF89a\0\x01", 8));
  window_.ShowMessage("提示", MessageKind::Warning);
  window_.ShowMessage("完成", MessageKind::Information);
  window_.SetDate(kDatePicker, {2009, 12, 31});
  EXPECT_EQ(window_.Width(), 380);
  EXPECT_EQ(window_.Caption(kSettingsPanelButton), "设置<<");
  EXPECT_EQ(window_.DialogFileName(kTemplateArchiveDialog), "D:\\模板\\a.zip");
  EXPECT_EQ(window_.DialogFileName(kImportDialog), "") << "each component has its own";
  EXPECT_EQ(window_.Picture(kPromotionPicture), Bytes("GIF89a\0\x01", 8));
  EXPECT_EQ(window_.Messages(), (std::vector<Text>{"提示", "完成"}));
  EXPECT_EQ(window_.ShownMessages(),
            (std::vector<ShownMessage>{{"提示", MessageKind::Warning},
                                       {"完成", MessageKind::Information}}));
  EXPECT_EQ(window_.Date(kDatePicker).day, 31);
}

// A two-control description shows that check boxes are listed in declaration order and start
// unchecked. SetChecked changes only the named box.
TEST(MemoryWindowCheckBoxes, CheckedFlagAndEnumeration) {
  WindowDescription description{.title = "t", .width = 200, .height = 100, .collapsedWidth = 200};
  description.controls.push_back({.name = "选择框1", .type = ControlType::CheckBox});
  description.controls.push_back({.name = "选择框2", .type = ControlType::CheckBox});
  MemoryWindow window(description, CalendarDate{});
  EXPECT_EQ(window.ControlsOfKind(ControlKind::CheckBox),
            (std::vector<Text>{"选择框1", "选择框2"}));
  EXPECT_FALSE(window.IsChecked("选择框2"));
  window.SetChecked("选择框2", true);
  EXPECT_TRUE(window.IsChecked("选择框2"));
  EXPECT_FALSE(window.IsChecked("选择框1"));
}

}  // namespace
}  // namespace tarnwick
