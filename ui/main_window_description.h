// The main window as data: the window, and every control in declaration
// order with its place, texts, items, initial state, looks and events, and
// the order in which Tab visits the controls. The real window and the
// in-memory window are both built from this table, and the order of the
// controls is the order in which the controls of one kind are stored and
// restored.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/naming/naming_values.h"
#include "settings/main_window_controls.h"
#include "ui/control_model.h"

namespace tarnwick {

enum class ControlType {
  Label,
  EditBox,
  ComboBox,
  CheckBox,
  Button,
  DatePicker,
  PictureBox,
  SeparatorLine,
  OpenFileDialog,  // non-visual: shows the system's open-file dialog
  ZipComponent,    // non-visual: carries the archive extraction
};

enum class ComboStyle {
  DropDownList,  // the user can only pick an item
  Editable,      // an item list plus a text field for any text
};

enum class LabelFont { Default, Heading, Note };
inline constexpr int kHeadingFontHeight = 14;  // pixels, normal weight, GB2312 character set
inline constexpr int kNoteFontHeight = 12;

enum class TextColour { Black, Red };  // red is RGB 255, 0, 0

// What an event of a control runs.
enum class Command {
  DoNothing,  // bound to an empty handler
  PrepareMainWindow,
  CloseMainWindow,
  RunCreation,
  ToggleSettingsPanel,
  BrowseOutputDirectory,
  BrowseTemplate,
  AddListEntry,         // on the binding's target box
  RemoveSelectedEntry,  // on the binding's target box
  TrackCity,
  TrackProjectName,
  ResetSettings,
  ImportSettings,
  ExportSettings,
  OpenPromotionLink,
  ShowTextAsToolTip,  // the control's own text becomes its tool tip
  SwitchShellVerb,    // the right-click entry follows the check box
};

struct EventBinding {
  ControlEvent event;
  Command command;
  const char* target = "";  // the control a command acts on, when it takes one
};

// Left, top, width and height in pixels at 96 DPI, relative to the client area.
struct Place {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct ControlDescription {
  const char* name;
  ControlType type;
  std::optional<Place> place = std::nullopt;  // none for the non-visual components
  // Caption of a button or check box, text of a label, the text an edit box
  // starts with, or the text an editable combo box gets after its items and
  // selection (drop-down lists get no text).
  const char* text = "";
  ComboStyle style = ComboStyle::DropDownList;
  ItemList items = ItemList::None;
  int selection = -1;
  LabelFont font = LabelFont::Default;
  TextColour colour = TextColour::Black;
  bool wrapsLines = false;  // a label of several lines, wrapped at its width
  // A label whose text the logic writes: on as many lines as its height
  // holds, centred vertically; a text too long for them ends in an
  // ellipsis, and its tool tip can show it whole.
  bool writtenByLogic = false;
  // An edit box of a path: while it does not have the keyboard focus, a text
  // too long for it shows its end (the file name) instead of its start.
  bool showsTextEnd = false;
  // False for a control whose state lives elsewhere (the right-click
  // entry's check box shows the registry): never stored, restored or reset.
  bool storedInSettings = true;
  const char* dialogFilter = "";  // "description|pattern" pairs of a dialog component
  std::vector<EventBinding> events = {};
};

struct WindowDescription {
  const char* title;
  int width;  // outer size in pixels at 96 DPI; the border is fixed
  int height;
  int collapsedWidth;                     // only the main panel shows
  std::vector<EventBinding> events = {};  // the window's own events
  std::vector<ControlDescription> controls = {};
  // The controls that Tab visits, in the order it visits them: reading
  // order, the main panel first, then the settings panel row by row. Only
  // these take the focus by Tab, and only while they are in view.
  std::vector<const char*> tabOrder = {};
};

const WindowDescription& MainWindowDescription();

inline constexpr int kExpandedWidth = 1000;
inline constexpr int kCollapsedWidth = 380;

// The settings-file kind of a control, if its state is stored.
std::optional<ControlKind> StoredKindOf(const ControlDescription& control);

const ControlDescription* FindControl(const WindowDescription& window, TextView name);

// Whether a control lies wholly inside a window of the given outer width
// (the collapsed window cuts the settings panel off).
bool IsInViewAt(const ControlDescription& control, int width);

// Whether the control is in the tab order at all.
bool IsTabStop(const WindowDescription& window, TextView name);

// The tab order of a window of the given outer width: the controls cut off
// by the width are left out, the others keep their order.
std::vector<const char*> TabStopsAt(const WindowDescription& window, int width);

// What an event runs: a control's binding, or the window's own binding when
// the control name is empty. Nothing when the event is not bound.
const EventBinding* FindEventBinding(const WindowDescription& window, TextView controlName,
                                     ControlEvent event);

// Names of the other controls that the window's logic reads or writes (the
// stored ones are in settings/main_window_controls.h).
namespace control_names {
inline constexpr char kDatePicker[] = "日期框1";
inline constexpr char kSettingsPanelButton[] = "更多设置";
inline constexpr char kTemplateArchiveDialog[] = "通用对话框1";
inline constexpr char kImportDialog[] = "通用对话框2";
inline constexpr char kPromotionPicture[] = "图片框广告";
// Whether the right-click entry "在此创建项目" is there.
inline constexpr char kShellVerbCheckBox[] = "复选框1";
// The line under the output folder that shows what the create button would make.
inline constexpr char kNameLine[] = "名称预览";
}  // namespace control_names

}  // namespace tarnwick
