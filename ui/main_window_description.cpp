/*
 * Builds the main window's description once: its title and sizes, the window's own events, every
 * control with its place, type, text and event bindings, and the tab order. The functions after
 * the anonymous namespace answer questions about that description. Controls whose state the
 * settings keep are made by StoredControl from the table FindStoredControl searches, so every name
 * passed to it must be in that table, or building throws. Being in view is purely geometric: a
 * control is in view at a width when its place ends within that width, and the tab stops are
 * filtered by the same test.
 */
#include "ui/main_window_description.h"

#include <stdexcept>

namespace tarnwick {
namespace {

// A template is a folder or a ZIP archive of its contents; the note keeps
// the length of a line of the settings panel.
constexpr char kTemplateHintText[] =
    "自定模板说明：填写模板文件夹，或将其内容全选压缩为zip包(不支持\"好压\"打包)，设置后勿删除"
    "或移动。";

// The \r\n splits the note into two lines, and the blanks after it indent the second line; 标签19
// wraps its text within a 36-high place.
constexpr char kCarryOverNoteText[] =
    "注意:除\"城市\"和\"项目名称\"外，其它内容均跟随上次设置。\r\n"
    "     填写\"分隔符号\"则每项规则之间都增加自定义分隔符号。";

// A label with the default font and colour; events are optional.
ControlDescription Label(const char* name, Place place, const char* text,
                         std::vector<EventBinding> events = {}) {
  return {.name = name,
          .type = ControlType::Label,
          .place = place,
          .text = text,
          .events = std::move(events)};
}

// A button's one binding is Clicked; target names the control the command acts on (the + and -
// buttons pass kClientBox or kDisciplineBox) and is empty otherwise.
ControlDescription Button(const char* name, Place place, const char* caption, Command command,
                          const char* target = "") {
  return {.name = name,
          .type = ControlType::Button,
          .place = place,
          .text = caption,
          .events = {{ControlEvent::Clicked, command, target}}};
}

// A control whose state the settings keep, as it starts (main_window_controls.h).
ControlDescription StoredControl(const char* name, Place place,
                                 std::vector<EventBinding> events = {}) {
  // The throw happens while the static in MainWindowDescription is being built, so it leaves that
  // first call.
  const ControlStart* start = FindStoredControl(name);
  if (start == nullptr) throw std::logic_error("not a stored control: " + Text(name));
  // Starts as an empty edit box; the switch below changes only what the stored kind needs.
  ControlDescription control{
      .name = name, .type = ControlType::EditBox, .place = place, .events = std::move(events)};
  // A combo box takes its style from `editable`, plus its items, selection and text; a check box
  // changes only its type and keeps empty text, so a caller sets its caption afterwards.
  switch (start->kind) {
    case ControlKind::EditBox:
      control.text = start->text;
      break;
    case ControlKind::ComboBox:
      control.type = ControlType::ComboBox;
      control.style = start->editable ? ComboStyle::Editable : ComboStyle::DropDownList;
      control.items = start->items;
      control.selection = start->selection;
      control.text = start->text;
      break;
    case ControlKind::CheckBox:
      control.type = ControlType::CheckBox;
      break;
  }
  return control;
}

WindowDescription BuildMainWindow() {
  using namespace control_names;
  // These binding lists are shared by several controls; each binds one event to
  // Command::DoNothing.
  const std::vector<EventBinding> kSelectedDoesNothing = {
      {ControlEvent::ItemSelected, Command::DoNothing}};
  const std::vector<EventBinding> kTextChangedDoesNothing = {
      {ControlEvent::TextChanged, Command::DoNothing}};
  const std::vector<EventBinding> kFeedbackDoesNothing = {
      {ControlEvent::Feedback, Command::DoNothing}};
  // Enter in a box of the main panel presses the create button.
  const EventBinding kEnterCreates = {ControlEvent::EnterPressed, Command::RunCreation};

  // The literal is joined to TARNWICK_VERSION at compile time, so the macro must expand to a
  // string literal; the window starts at the expanded width.
  WindowDescription window{.title = "TarnwickV" TARNWICK_VERSION,
                           .width = kExpandedWidth,
                           .height = 305,
                           .collapsedWidth = kCollapsedWidth,
                           .events = {{ControlEvent::WindowCreated, Command::PrepareMainWindow},
                                      {ControlEvent::WindowCanBeClosed, Command::CloseMainWindow}},
                           .controls = {}};
  // Controls go in push order; FindControl searches that order front to back, and the tab order is
  // set separately at the end.
  std::vector<ControlDescription>& c = window.controls;

  // Dialogs and the ZIP component have no place, so IsInViewAt is false for them and TabStopsAt
  // never lists them.
  c.push_back({.name = "通用对话框2", .type = ControlType::OpenFileDialog});
  c.push_back(Button("更多设置3", {745, 236, 70, 24}, "导出配置", Command::ExportSettings));
  c.push_back(Button("更多设置2", {745, 193, 70, 24}, "导入配置", Command::ImportSettings));
  // Ends at 832 + 140 = 972, the right-most control edge placed here.
  c.push_back({.name = "图片框广告",
               .type = ControlType::PictureBox,
               .place = Place{832, 150, 140, 110},
               .events = {{ControlEvent::LeftMouseDown, Command::OpenPromotionLink}}});
  c.push_back(Button("更多设置1", {745, 150, 70, 24}, "重置", Command::ResetSettings));
  c.push_back(StoredControl("编辑框6", {640, 82, 48, 24}));
  c.push_back(Label("标签20", {580, 82, 60, 24}, "分隔符号："));
  c.push_back({.name = "标签19",
               .type = ControlType::Label,
               .place = Place{404, 228, 340, 36},
               .text = kCarryOverNoteText,
               .font = LabelFont::Note,
               .colour = TextColour::Red,
               .wrapsLines = true,
               .events = kFeedbackDoesNothing});
  c.push_back({.name = "标签18",
               .type = ControlType::Label,
               .place = Place{404, 114, 572, 20},
               .text = kTemplateHintText,
               .font = LabelFont::Note,
               .colour = TextColour::Red});
  c.push_back(StoredControl("编辑框5", {462, 82, 100, 24}, kTextChangedDoesNothing));
  c.push_back(Label("标签17", {403, 82, 58, 24}, "自定字符："));
  c.push_back(StoredControl("组合框2", {645, 200, 90, 24}));
  c.push_back(Label("标签12", {630, 200, 16, 24}, "6："));
  c.push_back(StoredControl("组合框3", {532, 200, 90, 24}));
  c.push_back(Label("标签13", {517, 200, 16, 24}, "5："));
  c.push_back(Label("标签16", {404, 200, 16, 24}, "4："));
  c.push_back(StoredControl("组合框6", {420, 200, 90, 24}));
  c.push_back(StoredControl("组合框5", {645, 166, 90, 24}));
  c.push_back(Label("标签15", {630, 166, 16, 24}, "3："));
  c.push_back(StoredControl("组合框4", {532, 166, 90, 24}, kSelectedDoesNothing));
  c.push_back(Label("标签14", {517, 166, 16, 24}, "2："));
  c.push_back(Label("标签11", {404, 166, 16, 24}, "1："));
  c.push_back(StoredControl("组合框1", {420, 166, 90, 24}, kSelectedDoesNothing));
  c.push_back({.name = "标签10",
               .type = ControlType::Label,
               .place = Place{402, 140, 62, 24},
               .text = "命名规则",
               .font = LabelFont::Heading,
               .events = kFeedbackDoesNothing});
  // The filter is a description|pattern pair that offers only *.zip files.
  c.push_back({.name = "通用对话框1",
               .type = ControlType::OpenFileDialog,
               .dialogFilter = "ZIP压缩包|*.zip"});
  c.push_back(Button("按钮7", {935, 82, 42, 24}, "...", Command::BrowseTemplate));
  // A long path shows its file name, and the whole path as the tool tip.
  ControlDescription templateBox = StoredControl(
      "编辑框4", {776, 82, 160, 24}, {{ControlEvent::TextChanged, Command::ShowTextAsToolTip}});
  // Set after StoredControl because that helper never sets showsTextEnd.
  templateBox.showsTextEnd = true;
  c.push_back(templateBox);
  c.push_back(Label("标签9", {703, 82, 65, 24}, "自定义模板："));
  // Each + and - pair sits side by side, 15 pixels apart, and acts on the list box named as the
  // target.
  c.push_back(Button("按钮5", {947, 40, 15, 20}, "+", Command::AddListEntry, kDisciplineBox));
  c.push_back(
      Button("按钮6", {962, 40, 15, 20}, "-", Command::RemoveSelectedEntry, kDisciplineBox));
  c.push_back(Button("按钮4", {756, 40, 15, 20}, "-", Command::RemoveSelectedEntry, kClientBox));
  c.push_back(Button("按钮3", {741, 40, 15, 20}, "+", Command::AddListEntry, kClientBox));
  c.push_back(Label("标签8", {580, 40, 60, 24}, "甲方名称："));
  c.push_back(StoredControl("甲方名称", {640, 40, 100, 24}, kSelectedDoesNothing));
  // Its state is the registry's, read at every start.
  c.push_back({.name = kShellVerbCheckBox,
               .type = ControlType::CheckBox,
               .place = Place{852, 10, 124, 24},
               .text = "添加到右键菜单",
               .storedInSettings = false,
               .events = {{ControlEvent::Clicked, Command::SwitchShellVerb}}});
  // Project numbers: the format they are written in, and whether every
  // creation (not only a numbered one) gets a row in the output folder's
  // project register.
  c.push_back(Label("标签21", {476, 10, 60, 24}, "编号格式："));
  c.push_back(StoredControl("编辑框7", {536, 10, 130, 24}));
  // Its caption is set here because StoredControl leaves a check box's text empty.
  ControlDescription registerBox = StoredControl(kRegisterCheckBox, {684, 10, 110, 24});
  registerBox.text = "记入项目台账";
  c.push_back(registerBox);
  c.push_back({.name = "标签7",
               .type = ControlType::Label,
               .place = Place{402, 10, 62, 24},
               .text = "元素设置",
               .font = LabelFont::Heading});
  // Separator lines are one pixel thick: the first is horizontal and the second vertical.
  c.push_back(
      {.name = "分隔条2", .type = ControlType::SeparatorLine, .place = Place{403, 136, 573, 1}});
  c.push_back(
      {.name = "分隔条1", .type = ControlType::SeparatorLine, .place = Place{384, 10, 1, 260}});
  c.push_back(Label("标签6", {403, 40, 58, 24}, "日期格式："));
  c.push_back(StoredControl("日期格式", {462, 40, 100, 24}, kSelectedDoesNothing));
  c.push_back(Label("标签5", {786, 40, 60, 24}, "专业名称：", kFeedbackDoesNothing));
  c.push_back(StoredControl("专业名称", {846, 40, 100, 24}, kSelectedDoesNothing));
  c.push_back({.name = "ZIP压缩1", .type = ControlType::ZipComponent});
  // Ends at 312 + 56 = 368, left of the vertical separator at 384.
  c.push_back(Button("更多设置", {312, 223, 56, 24}, "设置>>", Command::ToggleSettingsPanel));
  c.push_back(Label("标签4", {54, 164, 60, 24}, "生成路径:"));
  // In the free band between the output folder's row and the buttons, with
  // room for two lines: a refusal and its advice.
  c.push_back({.name = "名称预览",
               .type = ControlType::Label,
               .place = Place{54, 189, 314, 32},
               .writtenByLogic = true});
  c.push_back(Button("按钮2", {271, 164, 42, 24}, "...", Command::BrowseOutputDirectory));
  // The output directory box; Enter presses create here, as it does in the other main-panel
  // inputs.
  c.push_back(StoredControl("编辑框3", {121, 164, 150, 24},
                            {{ControlEvent::TextChanged, Command::DoNothing}, kEnterCreates}));
  c.push_back(Label("标签3", {54, 122, 60, 24}, "项目名称:"));
  c.push_back(Label("标签2", {54, 82, 60, 24}, "项目城市:"));
  c.push_back(Label("标签1", {54, 40, 60, 24}, "创建日期:", kFeedbackDoesNothing));
  c.push_back(Button("按钮1", {131, 222, 112, 24}, "创建文件夹", Command::RunCreation));
  // TrackProjectName follows each edit, so the run can read the tracked project name.
  c.push_back(
      StoredControl("编辑框2", {122, 124, 192, 24},
                    {{ControlEvent::TextChanged, Command::TrackProjectName}, kEnterCreates}));
  c.push_back(StoredControl("编辑框1", {122, 82, 192, 24},
                            {{ControlEvent::TextChanged, Command::TrackCity}, kEnterCreates}));
  c.push_back({.name = "日期框1",
               .type = ControlType::DatePicker,
               .place = Place{122, 40, 192, 24},
               .events = {kEnterCreates}});

  // A name here with no control is dropped by TabStopsAt, since FindControl gives null for it;
  // IsTabStop still reports it.
  window.tabOrder = {// The main panel, top to bottom: the inputs, then the buttons.
                     "日期框1", "编辑框1", "编辑框2", "编辑框3", "按钮2", "按钮1", "更多设置",
                     // The settings panel, row by row from left to right.
                     "编辑框7", kRegisterCheckBox, kShellVerbCheckBox,                        //
                     "日期格式", "甲方名称", "按钮3", "按钮4", "专业名称", "按钮5", "按钮6",  //
                     "编辑框5", "编辑框6", "编辑框4", "按钮7",                                //
                     "组合框1", "组合框4", "组合框5", "更多设置1",                            //
                     "组合框6", "组合框3", "组合框2", "更多设置2",                            //
                     "更多设置3"};
  return window;
}

}  // namespace

// Built on the first call and kept; if building throws, the static is left uninitialised and the
// next call tries again.
const WindowDescription& MainWindowDescription() {
  static const WindowDescription window = BuildMainWindow();
  return window;
}

// Only the three stored types count; every other type gives nullopt, as does any control with
// storedInSettings false.
std::optional<ControlKind> StoredKindOf(const ControlDescription& control) {
  if (!control.storedInSettings) return std::nullopt;
  switch (control.type) {
    case ControlType::ComboBox:
      return ControlKind::ComboBox;
    case ControlType::EditBox:
      return ControlKind::EditBox;
    case ControlType::CheckBox:
      return ControlKind::CheckBox;
    default:
      return std::nullopt;
  }
}

// Linear search that returns the first control with that name, or null when none has it.
const ControlDescription* FindControl(const WindowDescription& window, TextView name) {
  for (const ControlDescription& control : window.controls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

// A control without a place is never in view; for example, the picture box is in view only when
// width is at least 972.
bool IsInViewAt(const ControlDescription& control, int width) {
  return control.place && control.place->left + control.place->width <= width;
}

// Ignores width and presence in controls; TabStopsAt is the width-filtered list.
bool IsTabStop(const WindowDescription& window, TextView name) {
  for (const char* stop : window.tabOrder) {
    if (stop == name) return true;
  }
  return false;
}

// Keeps tabOrder's order, leaving out names with no control or out of view at this width.
std::vector<const char*> TabStopsAt(const WindowDescription& window, int width) {
  std::vector<const char*> stops;
  for (const char* name : window.tabOrder) {
    const ControlDescription* control = FindControl(window, name);
    if (control != nullptr && IsInViewAt(*control, width)) stops.push_back(name);
  }
  return stops;
}

// An empty controlName means the window's own events; an unknown control gives null, and only the
// first binding for the event is returned.
const EventBinding* FindEventBinding(const WindowDescription& window, TextView controlName,
                                     ControlEvent event) {
  const std::vector<EventBinding>* bindings = &window.events;
  if (!controlName.empty()) {
    const ControlDescription* control = FindControl(window, controlName);
    if (control == nullptr) return nullptr;
    bindings = &control->events;
  }
  for (const EventBinding& binding : *bindings) {
    if (binding.event == event) return &binding;
  }
  return nullptr;
}

}  // namespace tarnwick
