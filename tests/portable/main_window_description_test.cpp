/*
 * Checks the static description of the main window: its size, the controls in declaration order,
 * which of them are stored as settings and in what order, combo styles and item lists, label
 * texts, fonts and colours, placement, tab order, and event-to-command bindings. Every test reads
 * one description through Main(), and Control() finds a control by name, throwing so that a
 * missing name fails the test with a message. The stored controls, listed in declaration order,
 * must equal the MainWindowStoredControls table so that code which stores settings from the table
 * agrees with the window.
 */
#include "ui/main_window_description.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <tuple>

namespace tarnwick {
namespace {

// Shorthand used by every test; the description is read through a const reference and never
// changed.
const WindowDescription& Main() { return MainWindowDescription(); }

// Throws instead of returning null: gtest reports an uncaught exception as a failure naming the
// control, where dereferencing null would crash the test run.
const ControlDescription& Control(TextView name) {
  const ControlDescription* control = FindControl(Main(), name);
  if (control == nullptr) throw std::runtime_error("no control " + Text(name));
  return *control;
}

// collapsedWidth is the width that shows only the main panel; PlacesTabStopsAndPanels checks
// controls against it.
TEST(MainWindowDescription, Window) {
  EXPECT_STREQ(Main().title, "TarnwickV2.2.2");
  EXPECT_EQ(Main().width, 1000);
  EXPECT_EQ(Main().height, 305);
  EXPECT_EQ(Main().collapsedWidth, 380);
}

// The count and the names at fixed positions pin the declaration order. The set catches a repeated
// name, because controls are found by name.
TEST(MainWindowDescription, DeclarationOrderFromFirstToLast) {
  const auto& controls = Main().controls;
  // The 53 of the original window, the name line, the right-click entry's
  // box, and the project number's format (label and box) and register box.
  ASSERT_EQ(controls.size(), 58u);
  EXPECT_STREQ(controls.front().name, "通用对话框2");
  EXPECT_STREQ(controls[1].name, "更多设置3");
  EXPECT_STREQ(controls[24].name, "通用对话框1");
  EXPECT_STREQ(controls.back().name, "日期框1");
  std::set<Text> names;
  for (const ControlDescription& control : controls) {
    EXPECT_TRUE(names.insert(control.name).second) << "duplicate name " << control.name;
  }
}

// StoredKindOf gives nothing for controls that are not settings, and these are skipped. Each
// kind's list follows declaration order, not the numbers in the names: 组合框2 comes before 组合框1.
TEST(MainWindowDescription, StoredKindsInVisitingOrder) {
  std::vector<Text> combos;
  std::vector<Text> edits;
  std::vector<Text> checks;
  for (const ControlDescription& control : Main().controls) {
    const auto kind = StoredKindOf(control);
    if (kind == ControlKind::ComboBox) combos.push_back(control.name);
    if (kind == ControlKind::EditBox) edits.push_back(control.name);
    if (kind == ControlKind::CheckBox) checks.push_back(control.name);
  }
  EXPECT_EQ(checks, std::vector<Text>{"复选框2"});
  EXPECT_EQ(combos, (std::vector<Text>{"组合框2", "组合框3", "组合框6", "组合框5", "组合框4",
                                       "组合框1", "甲方名称", "日期格式", "专业名称"}));
  EXPECT_EQ(edits, (std::vector<Text>{"编辑框6", "编辑框5", "编辑框4", "编辑框7", "编辑框3",
                                      "编辑框2", "编辑框1"}));
}

// The window takes its stored controls from the settings' table, which the
// command-line tool restores and stores without a window: both store a
// kind's controls in this order only while the two orders agree.
TEST(MainWindowDescription, StoredControlsInTheOrderOfTheSettingsTable) {
  std::vector<Text> described;
  for (const ControlDescription& control : Main().controls) {
    // The optional kind converts to true only when it holds a value, so only stored controls are
    // collected, across all kinds in declaration order.
    if (StoredKindOf(control)) described.emplace_back(control.name);
  }
  std::vector<Text> table;
  for (const ControlStart& control : MainWindowStoredControls()) table.emplace_back(control.name);
  EXPECT_EQ(described, table);
}

// Slots are checked in kSlotBoxes order, and each slot box is a drop-down list of element items.
// ElementKindAt maps the initial selection index to its element. For example, slot 0 is 组合框1 and
// starts on CreationDate.
TEST(MainWindowDescription, ComboStylesAndInitialSelections) {
  const std::vector<std::pair<const char*, ElementKind>> slots = {
      {"组合框1", ElementKind::CreationDate}, {"组合框4", ElementKind::CityInitials},
      {"组合框5", ElementKind::ProjectCity},  {"组合框6", ElementKind::ProjectName},
      {"组合框3", ElementKind::LeaveBlank},   {"组合框2", ElementKind::LeaveBlank}};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_STREQ(control_names::kSlotBoxes[slot], slots[slot].first);
    const ControlDescription& box = Control(slots[slot].first);
    EXPECT_EQ(box.style, ComboStyle::DropDownList);
    EXPECT_EQ(box.items, ItemList::Elements);
    EXPECT_EQ(ElementKindAt(box.selection), slots[slot].second) << slots[slot].first;
  }
  EXPECT_EQ(Control("日期格式").style, ComboStyle::DropDownList);
  EXPECT_EQ(Control("日期格式").items, ItemList::DateFormats);
  EXPECT_EQ(Control("日期格式").selection, 0);
  EXPECT_EQ(Control("甲方名称").style, ComboStyle::Editable);
  EXPECT_EQ(Control("甲方名称").items, ItemList::None);
  // The editable client box starts with no items and no selection (-1).
  EXPECT_EQ(Control("甲方名称").selection, -1);
  EXPECT_EQ(Control("专业名称").style, ComboStyle::Editable);
  EXPECT_EQ(Control("专业名称").items, ItemList::Disciplines);
  // The discipline box starts with item 0 selected but, as the next line checks, an empty text
  // field.
  EXPECT_EQ(Control("专业名称").selection, 0);
  EXPECT_STREQ(Control("专业名称").text, "");
}

// Item order fixes the indexes that selections refer to. Date-format selection 0 is the first
// entry here, and index 7 of the element list is 分隔符号.
TEST(MainWindowDescription, ItemLists) {
  EXPECT_EQ(ItemTextsOf(ItemList::Elements),
            (std::vector<Text>{"创建日期", "项目城市", "城市首字母", "甲方名称", "专业名称",
                               "项目名称", "自定字符", "分隔符号", "此项留空", "项目编号"}));
  EXPECT_EQ(ItemTextsOf(ItemList::DateFormats),
            (std::vector<Text>{"年年月月", "年年", "年年月月日日", "年年-月月", "年年-月月-日日",
                               "年年年年-月月日日"}));
  EXPECT_EQ(
      ItemTextsOf(ItemList::Disciplines),
      (std::vector<Text>{"室内硬装", "室内软装", "灯光设计", "建筑设计", "景观设计", "规划设计"}));
  EXPECT_TRUE(ItemTextsOf(ItemList::None).empty());
}

// The label's text holds a CRLF between two lines, and wrapsLines is set so that both lines show.
TEST(MainWindowDescription, NoteLabelTextIsTwoLinesJoinedByCrLf) {
  const Text text = Control("标签19").text;
  const Text first = "注意:除\"城市\"和\"项目名称\"外，其它内容均跟随上次设置。";
  const Text second = "     填写\"分隔符号\"则每项规则之间都增加自定义分隔符号。";
  EXPECT_EQ(text, first + "\r\n" + second);
  EXPECT_TRUE(Control("标签19").wrapsLines);
  EXPECT_EQ(Text(Control("标签18").text),
            "自定模板说明：填写模板文件夹，或将其内容全选压缩为zip包(不支持\"好压\"打包)，"
            "设置后勿删除或移动。");
}

// Every control is checked: only 标签18 and 标签19 are red with the Note font, 标签7 and 标签10 use the
// Heading font, and all others are black with the default font.
TEST(MainWindowDescription, FontsAndColours) {
  for (const ControlDescription& control : Main().controls) {
    const Text name = control.name;
    const bool note = name == "标签18" || name == "标签19";
    const bool heading = name == "标签7" || name == "标签10";
    EXPECT_EQ(control.colour, note ? TextColour::Red : TextColour::Black) << name;
    EXPECT_EQ(control.font, note      ? LabelFont::Note
                            : heading ? LabelFont::Heading
                                      : LabelFont::Default)
        << name;
  }
}

// The filter uses the "description|pattern" form; the other dialog has an empty filter.
TEST(MainWindowDescription, DialogComponents) {
  EXPECT_STREQ(Control("通用对话框1").dialogFilter, "ZIP压缩包|*.zip");
  EXPECT_STREQ(Control("通用对话框2").dialogFilter, "");
  EXPECT_STREQ(Control("通用对话框1").text, "");
}

// Dialog and zip components have no place and every other control has one. Tab stops are exactly
// the edit, combo, button, date and check box types.
TEST(MainWindowDescription, PlacesTabStopsAndPanels) {
  for (const ControlDescription& control : Main().controls) {
    const bool nonVisual =
        control.type == ControlType::OpenFileDialog || control.type == ControlType::ZipComponent;
    EXPECT_EQ(control.place.has_value(), !nonVisual) << control.name;
    const bool takesFocus =
        control.type == ControlType::EditBox || control.type == ControlType::ComboBox ||
        control.type == ControlType::Button || control.type == ControlType::DatePicker ||
        control.type == ControlType::CheckBox;
    EXPECT_EQ(IsTabStop(Main(), control.name), takesFocus) << control.name;
    if (!control.place) continue;
    // Every control belongs wholly to the main panel, which the collapsed
    // window shows, or to the settings panel right of x = 384.
    const Place& place = *control.place;
    // A control must end at or before collapsedWidth or start at 384 or later, so no control
    // straddles the gap between the panels.
    EXPECT_TRUE(place.left + place.width <= Main().collapsedWidth || place.left >= 384)
        << control.name;
    EXPECT_LE(place.left + place.width, Main().width) << control.name;
  }
  const Place& city = *Control("编辑框1").place;
  // The city box's rectangle is pinned as a fixed reference point of the layout.
  EXPECT_EQ(std::tuple(city.left, city.top, city.width, city.height), std::tuple(122, 82, 192, 24));
}

// The controls added to the settings panel's rows after the first layout
// take free room: none covers another.
TEST(MainWindowDescription, AddedControlsOverlapNoControl) {
  // Two rectangles overlap only when both their x and y ranges overlap. The comparisons are
  // strict, so touching edges pass: a box at left 10 with width 20 and another at left 30 give 30
  // < 30, which is false, so there is no overlap.
  for (const char* name : {"复选框1", "标签21", "编辑框7", "复选框2"}) {
    const Place& box = *Control(name).place;
    for (const ControlDescription& control : Main().controls) {
      if (!control.place || Text(control.name) == name) continue;
      const Place& other = *control.place;
      EXPECT_FALSE(box.left < other.left + other.width && other.left < box.left + box.width &&
                   box.top < other.top + other.height && other.top < box.top + box.height)
          << name << " and " << control.name;
    }
  }
}

// The number format box is a stored edit box whose default text is the format string. The register
// box is a stored check box.
TEST(MainWindowDescription, NumberFormatAndRegisterBoxAreSettings) {
  const ControlDescription& format = Control(control_names::kNumberFormatBox);
  EXPECT_EQ(format.type, ControlType::EditBox);
  EXPECT_STREQ(format.text, "{年年年年}-{序号3}");
  EXPECT_EQ(StoredKindOf(format), ControlKind::EditBox);
  EXPECT_STREQ(Control("标签21").text, "编号格式：");
  const ControlDescription& box = Control(control_names::kRegisterCheckBox);
  EXPECT_EQ(box.type, ControlType::CheckBox);
  EXPECT_STREQ(box.text, "记入项目台账");
  EXPECT_EQ(StoredKindOf(box), ControlKind::CheckBox);
}

// Being absent from the stored kinds keeps this box out of the settings table and the settings
// file.
TEST(MainWindowDescription, TheRightClickEntrysBoxIsNotASetting) {
  const ControlDescription& box = Control("复选框1");
  EXPECT_EQ(box.type, ControlType::CheckBox);
  EXPECT_STREQ(box.text, "添加到右键菜单");
  EXPECT_FALSE(StoredKindOf(box).has_value()) << "the registry holds its state";
}

// Tab order lists the main panel's stops first, then the settings panel's. TabStopsAt is expected
// to give only the main panel at collapsedWidth and every stop at full width.
TEST(MainWindowDescription, TabFollowsReadingOrderAndSkipsTheCutOffPanel) {
  const std::vector<Text> mainPanel = {"日期框1", "编辑框1", "编辑框2", "编辑框3",
                                       "按钮2",   "按钮1",   "更多设置"};
  const std::vector<Text> settingsPanel = {
      "编辑框7", "复选框2",  "复选框1", "日期格式",  "甲方名称", "按钮3",
      "按钮4",   "专业名称", "按钮5",   "按钮6",     "编辑框5",  "编辑框6",
      "编辑框4", "按钮7",    "组合框1", "组合框4",   "组合框5",  "更多设置1",
      "组合框6", "组合框3",  "组合框2", "更多设置2", "更多设置3"};
  const auto texts = [](const std::vector<const char*>& names) {
    return std::vector<Text>(names.begin(), names.end());
  };
  std::vector<Text> everything = mainPanel;
  everything.insert(everything.end(), settingsPanel.begin(), settingsPanel.end());
  EXPECT_EQ(texts(Main().tabOrder), everything);
  EXPECT_EQ(texts(TabStopsAt(Main(), Main().collapsedWidth)), mainPanel);
  EXPECT_EQ(texts(TabStopsAt(Main(), Main().width)), everything);

  // Reading order: each stop of a panel is below the one before, or on the
  // same row (overlapping it vertically) and right of it.
  const auto readsAfter = [](const Place& before, const Place& after) {
    const bool sameRow =
        after.top < before.top + before.height && before.top < after.top + after.height;
    return sameRow ? after.left > before.left : after.top > before.top;
  };
  for (const std::vector<Text>* panel : {&mainPanel, &settingsPanel}) {
    for (std::size_t i = 1; i < panel->size(); ++i) {
      const Text& before = (*panel)[i - 1];
      const Text& after = (*panel)[i];
      EXPECT_TRUE(readsAfter(*Control(before).place, *Control(after).place))
          << after << " after " << before;
    }
  }
}

// An empty command means FindEventBinding must return null. The target stays "" for commands that
// act on no other control.
struct BindingCase {
  const char* control;
  ControlEvent event;
  std::optional<Command> command;  // nothing: the event is not bound
  const char* target = "";
};

class EventBindingTest : public ::testing::TestWithParam<BindingCase> {};

TEST_P(EventBindingTest, RunsTheCommandOfItsControl) {
  const BindingCase& c = GetParam();
  const EventBinding* binding = FindEventBinding(Main(), c.control, c.event);
  // A binding must exist exactly when a command is expected; the early return then skips the field
  // checks for unbound events.
  ASSERT_EQ(binding != nullptr, c.command.has_value());
  if (binding == nullptr) return;
  EXPECT_EQ(binding->command, *c.command);
  EXPECT_STREQ(binding->target, c.target);
}

// Test names come from the index because gtest parameter names must be letters, digits or
// underscores, which the control names here are not. An empty control name stands for the window's
// own events.
INSTANTIATE_TEST_SUITE_P(
    Commands, EventBindingTest,
    ::testing::Values(
        BindingCase{"", ControlEvent::WindowCreated, Command::PrepareMainWindow},
        BindingCase{"", ControlEvent::WindowCanBeClosed, Command::CloseMainWindow},
        BindingCase{"更多设置", ControlEvent::Clicked, Command::ToggleSettingsPanel},
        BindingCase{"按钮2", ControlEvent::Clicked, Command::BrowseOutputDirectory},
        BindingCase{"复选框1", ControlEvent::Clicked, Command::SwitchShellVerb},
        BindingCase{"按钮7", ControlEvent::Clicked, Command::BrowseTemplate},
        BindingCase{"按钮3", ControlEvent::Clicked, Command::AddListEntry, "甲方名称"},
        BindingCase{"按钮4", ControlEvent::Clicked, Command::RemoveSelectedEntry, "甲方名称"},
        BindingCase{"按钮5", ControlEvent::Clicked, Command::AddListEntry, "专业名称"},
        BindingCase{"按钮6", ControlEvent::Clicked, Command::RemoveSelectedEntry, "专业名称"},
        BindingCase{"编辑框1", ControlEvent::TextChanged, Command::TrackCity},
        BindingCase{"编辑框2", ControlEvent::TextChanged, Command::TrackProjectName},
        BindingCase{"按钮1", ControlEvent::Clicked, Command::RunCreation},
        BindingCase{"日期框1", ControlEvent::EnterPressed, Command::RunCreation},
        BindingCase{"编辑框1", ControlEvent::EnterPressed, Command::RunCreation},
        BindingCase{"编辑框2", ControlEvent::EnterPressed, Command::RunCreation},
        BindingCase{"编辑框3", ControlEvent::EnterPressed, Command::RunCreation},
        BindingCase{"编辑框4", ControlEvent::TextChanged, Command::ShowTextAsToolTip},
        BindingCase{"更多设置1", ControlEvent::Clicked, Command::ResetSettings},
        BindingCase{"更多设置2", ControlEvent::Clicked, Command::ImportSettings},
        BindingCase{"更多设置3", ControlEvent::Clicked, Command::ExportSettings},
        BindingCase{"图片框广告", ControlEvent::LeftMouseDown, Command::OpenPromotionLink}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// These events are bound, to DoNothing, so FindEventBinding finds a binding here, unlike the
// Unbound cases.
INSTANTIATE_TEST_SUITE_P(
    EmptyHandlers, EventBindingTest,
    ::testing::Values(BindingCase{"组合框1", ControlEvent::ItemSelected, Command::DoNothing},
                      BindingCase{"组合框4", ControlEvent::ItemSelected, Command::DoNothing},
                      BindingCase{"甲方名称", ControlEvent::ItemSelected, Command::DoNothing},
                      BindingCase{"日期格式", ControlEvent::ItemSelected, Command::DoNothing},
                      BindingCase{"专业名称", ControlEvent::ItemSelected, Command::DoNothing},
                      BindingCase{"编辑框3", ControlEvent::TextChanged, Command::DoNothing},
                      BindingCase{"编辑框5", ControlEvent::TextChanged, Command::DoNothing},
                      BindingCase{"标签1", ControlEvent::Feedback, Command::DoNothing},
                      BindingCase{"标签5", ControlEvent::Feedback, Command::DoNothing},
                      BindingCase{"标签10", ControlEvent::Feedback, Command::DoNothing},
                      BindingCase{"标签19", ControlEvent::Feedback, Command::DoNothing}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The cases cover an unknown control, events a control never handles, and Enter on 按钮1 and 编辑框4,
// which stays unbound even though Enter in 编辑框1 to 编辑框3 runs creation.
INSTANTIATE_TEST_SUITE_P(
    Unbound, EventBindingTest,
    ::testing::Values(BindingCase{"编辑框6", ControlEvent::TextChanged, std::nullopt},
                      BindingCase{"组合框2", ControlEvent::ItemSelected, std::nullopt},
                      BindingCase{"标签20", ControlEvent::Feedback, std::nullopt},
                      BindingCase{"按钮1", ControlEvent::TextChanged, std::nullopt},
                      BindingCase{"无此控件", ControlEvent::Clicked, std::nullopt},
                      BindingCase{"日期框1", ControlEvent::Clicked, std::nullopt},
                      BindingCase{"编辑框4", ControlEvent::EnterPressed, std::nullopt},
                      BindingCase{"甲方名称", ControlEvent::EnterPressed, std::nullopt},
                      BindingCase{"按钮1", ControlEvent::EnterPressed, std::nullopt}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(MainWindowDescription, EveryBindingNamesAnExistingTarget) {
  for (const ControlDescription& control : Main().controls) {
    for (const EventBinding& binding : control.events) {
      // An empty target is detected by its first character and skipped; any other target must name
      // a described control.
      if (*binding.target == '\0') continue;
      EXPECT_NE(FindControl(Main(), binding.target), nullptr) << binding.target;
    }
  }
}

}  // namespace
}  // namespace tarnwick
