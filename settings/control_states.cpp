/*
 * Copies a window's control states to and from settings files through ControlStateAccess. Storing
 * reads each control of a kind, encodes it as text with the codec for its kind, and collects one
 * IniEntry per control in its kind's section; one IniWrite call then writes them all. Restoring
 * reads the file once, parses it into an IniDocument, and applies each decoded value to the
 * control of the same name. An editable combo box is rebuilt from its stored items, while a
 * drop-down list takes only a selection. The separator and custom-character boxes get their spaces
 * written as markers, and on restore the markers become spaces again and control characters are
 * dropped.
 */
#include "settings/control_states.h"

#include <algorithm>
#include <cstddef>

#include "core/text/path.h"
#include "core/writing/directory_chain.h"
#include "settings/control_states_by_kind.h"
#include "settings/main_window_controls.h"

namespace tarnwick {
namespace {

// Splits `exclusions` at each "|" and compares each piece byte for byte with the name. For
// example, 编辑框2 against "编辑框1|编辑框2" fails on the first piece and matches the second.
bool IsExcluded(TextView name, TextView exclusions) {
  if (exclusions.empty()) return false;
  std::size_t from = 0;
  while (true) {
    const std::size_t bar = FindInText(exclusions, "|", from);
    const std::size_t end = bar == TextView::npos ? exclusions.size() : bar;
    if (exclusions.substr(from, end - from) == name) return true;
    if (bar == TextView::npos) return false;
    from = bar + 1;
  }
}

// A combo box keeps every item with its number, its selection and its current text. Only the two
// boxes named in the header have their spaces turned into markers. The return after the switch
// gives an empty value for a kind outside the enum.
Text EncodedStateOf(const ControlStateAccess& window, ControlKind kind, TextView name) {
  switch (kind) {
    case ControlKind::ComboBox: {
      ComboState state;
      const int count = window.ItemCount(name);
      for (int i = 0; i < count; ++i) {
        state.items.push_back({window.ItemText(name, i), window.ItemNumber(name, i)});
      }
      state.selection = window.Selection(name);
      state.currentText = window.ComboText(name);
      return EncodeComboValue(state);
    }
    case ControlKind::EditBox: {
      const Text text = window.EditText(name);
      const bool spacesMarked = name == kCustomCharactersBoxName || name == kSeparatorBoxName;
      return EncodeEditValue(spacesMarked ? SpacesToMarkers(text) : text);
    }
    case ControlKind::CheckBox:
      return EncodeCheckValue(window.IsChecked(name));
  }
  return {};
}

void AppendEntries(const ControlStateAccess& window, ControlKind kind, TextView exclusions,
                   std::vector<IniEntry>& entries) {
  // Each control that is not excluded gives one entry, in the order ControlsOfKind lists the
  // controls.
  for (const Text& name : window.ControlsOfKind(kind)) {
    if (IsExcluded(name, exclusions)) continue;
    entries.push_back({SectionNameOf(kind), name, EncodedStateOf(window, kind, name)});
  }
}

bool IsSlotBox(TextView name) {
  const auto& slots = control_names::kSlotBoxes;
  return std::find(slots.begin(), slots.end(), name) != slots.end();
}

// A selection a drop-down list can show. A slot's selection past the end of
// the element list (a damaged or hand-edited file) leaves the slot blank:
// clamped to the last element, 项目编号, it would start taking project
// numbers, which no one chose.
int RestoredSelection(TextView name, std::int64_t stored, int itemCount) {
  // Only slot boxes get this case. A stored selection equal to or past the item count leaves the
  // slot blank, while any other box goes through ClampedSelection.
  if (stored >= itemCount && IsSlotBox(name)) return static_cast<int>(ElementKind::LeaveBlank);
  return ClampedSelection(stored, itemCount);
}

void ApplyComboState(ControlStateAccess& window, TextView name, const ComboState& state) {
  if (!window.IsEditableCombo(name)) {
    // A drop-down list offers the program's items only; the file chooses
    // among them. Writing its text would at best do nothing and on some
    // toolkits select a matching item.
    window.SetSelection(name, RestoredSelection(name, state.selection, window.ItemCount(name)));
    return;
  }
  // Order matters. RemoveAllItems empties the edit field and SetSelection then shows the selected
  // item's text, so SetComboText has to run last to leave the stored text in the field, even text
  // that is none of the items.
  window.RemoveAllItems(name);
  for (const ComboItem& item : state.items) window.AddItem(name, item.text, item.number);
  window.SetSelection(name,
                      ClampedSelection(state.selection, static_cast<int>(state.items.size())));
  window.SetComboText(name, state.currentText);
}

void ApplyEncodedState(ControlStateAccess& window, ControlKind kind, TextView name,
                       TextView value) {
  switch (kind) {
    case ControlKind::ComboBox:
      // A value that does not decode leaves the control as it was.
      if (const auto state = DecodeComboValue(value)) ApplyComboState(window, name, *state);
      break;
    case ControlKind::EditBox:
      if (const auto text = DecodeEditValue(value)) window.SetEditText(name, *text);
      break;
    case ControlKind::CheckBox:
      if (const auto checked = DecodeCheckValue(value)) window.SetChecked(name, *checked);
      break;
  }
}

void ApplyDocument(ControlStateAccess& window, ControlKind kind, const IniDocument& document) {
  for (const Text& name : window.ControlsOfKind(kind)) {
    const std::optional<std::string> raw = document.RawValue(SectionNameOf(kind), name);
    // A control missing from the file is offered an empty value rather than skipped, so the
    // decoders decide what an empty value does.
    ApplyEncodedState(window, kind, name, raw ? IniValueForReader(*raw) : Text());
  }
}

// The separator and the custom characters go into a file name: a line
// break or another control character restored into them could only make
// names that cannot be created.
Text WithoutControlCharacters(TextView text) {
  Text result;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Drops bytes below 0x20 and the byte 0x7F and keeps every other byte, including those at 0x80
    // and above.
    if (byte >= 0x20 && byte != 0x7F) result.push_back(c);
  }
  return result;
}

void RestoreSpacesAndDropControls(ControlStateAccess& window, TextView name) {
  const Text text = window.EditText(name);
  // Controls go first: dropped after, one inside "[kg<control>]" would leave
  // a marker in the box, which the next store would bring back as a space.
  const Text restored = MarkersToSpaces(WithoutControlCharacters(text));
  // Writing only on a change avoids raising the box's text-changed event when nothing differs.
  if (restored != text) window.SetEditText(name, restored);
}

Text PathOrDocuments(SystemHost& system, const Text& settingsPath) {
  return settingsPath.empty() ? DocumentsSettingsPath(system) : settingsPath;
}

}  // namespace

int SaveControlStates(FileHost& files, SystemHost& system, const ControlStateAccess& window,
                      ControlKind kind, Text& settingsPath, TextView exclusions) {
  // Writes the default into the caller's variable, so later calls given the same variable use the
  // same file.
  if (settingsPath.empty()) settingsPath = DefaultSettingsPath(files, system);
  std::vector<IniEntry> entries;
  AppendEntries(window, kind, exclusions, entries);
  // With no entries, because every control is excluded or there is none of the kind, the file is
  // left untouched.
  if (!entries.empty()) IniWrite(files, settingsPath, entries);
  // Excluded controls are counted too.
  return static_cast<int>(window.ControlsOfKind(kind).size());
}

int LoadControlStates(FileHost& files, SystemHost& system, ControlStateAccess& window,
                      ControlKind kind, Text& settingsPath) {
  if (settingsPath.empty()) settingsPath = DefaultSettingsPath(files, system);
  const std::vector<Text> names = window.ControlsOfKind(kind);
  // With no controls of this kind, the file is not read at all.
  if (names.empty()) return 0;
  const IniFileContent content = ReadIniFile(files, settingsPath);
  // A missing, too large or unreadable file leaves every control as it was.
  if (content.status == IniFileContent::Status::Read) {
    ApplyDocument(window, kind, IniDocument::Parse(content.bytes));
  }
  return static_cast<int>(names.size());
}

SettingsStoreResult StoreSettingsIn(FileHost& files, SystemHost& system,
                                    const ControlStateAccess& window, const Text& settingsPath) {
  SettingsStoreResult result;
  result.path = PathOrDocuments(system, settingsPath);
  std::vector<IniEntry> entries;
  AppendEntries(window, ControlKind::ComboBox, "", entries);
  // The project city and project name boxes are left out, while all combo and check boxes are
  // kept.
  AppendEntries(window, ControlKind::EditBox, kUnstoredEditBoxes, entries);
  AppendEntries(window, ControlKind::CheckBox, "", entries);
  result.outcome = IniWrite(files, result.path, entries);
  // The file host's last error message is taken only when the write failed.
  if (!result.Stored()) result.reason = files.LastErrorMessage();
  return result;
}

SettingsRestoreResult RestoreSettingsFrom(FileHost& files, SystemHost& system,
                                          ControlStateAccess& window, const Text& settingsPath) {
  SettingsRestoreResult result;
  result.path = PathOrDocuments(system, settingsPath);
  const IniFileContent content = ReadIniFile(files, result.path);
  result.status = content.status;
  if (content.status == IniFileContent::Status::Read) {
    const IniDocument document = IniDocument::Parse(content.bytes);
    for (const ControlKind kind :
         {ControlKind::ComboBox, ControlKind::EditBox, ControlKind::CheckBox}) {
      ApplyDocument(window, kind, document);
    }
  }
  // This runs even when the file was missing or unreadable, so these two boxes are cleaned
  // whatever text they had.
  RestoreSpacesAndDropControls(window, kCustomCharactersBoxName);
  RestoreSpacesAndDropControls(window, kSeparatorBoxName);
  return result;
}

SettingsStoreResult StoreSettings(FileHost& files, SystemHost& system,
                                  const ControlStateAccess& window) {
  return StoreSettingsIn(files, system, window, Text());
}

SettingsRestoreResult RestoreSettings(FileHost& files, SystemHost& system,
                                      ControlStateAccess& window) {
  return RestoreSettingsFrom(files, system, window, Text());
}

Text StoreFailureMessage(const SettingsStoreResult& result) {
  switch (result.outcome) {
    case IniWriteOutcome::Written:
      return {};
    case IniWriteOutcome::FileTooLarge:
      return "设置未保存：配置文件 " + result.path + " 大于 4 MB，不是本程序的配置文件。";
    case IniWriteOutcome::ResultTooLarge:
      return "设置未保存：写入 " + result.path + " 的配置将大于 4 MB。";
    case IniWriteOutcome::FileUnreadable:
      return "设置未保存：" + result.path + " 无法读取（是文件夹，或无权访问）。";
    // These two outcomes fall through to the general message, which has the system's reason
    // appended when there is one.
    case IniWriteOutcome::NotLocked:
    case IniWriteOutcome::NotReplaced:
      break;
  }
  Text message = "设置未能保存到 " + result.path;
  if (!result.reason.empty()) message += "：" + result.reason;
  return message;
}

Text RestoreFailureMessage(const SettingsRestoreResult& result) {
  switch (result.status) {
    case IniFileContent::Status::Read:
    // A missing file is not a failure, so the window keeps its states and no message is given.
    case IniFileContent::Status::Missing:
      return {};
    case IniFileContent::Status::TooLarge:
      return "配置文件 " + result.path + " 大于 4 MB，未读取；各项使用默认设置。";
    case IniFileContent::Status::Unreadable:
      break;
  }
  return "无法读取配置文件 " + result.path + "；各项使用默认设置。";
}

Text DocumentsSettingsPath(SystemHost& host) {
  // The file name is appended directly, with no separator added here.
  return host.SpecialFolderPath(SpecialFolder::Documents) + "QKVA.ini";
}

Text DefaultSettingsPath(FileHost& files, SystemHost& system) {
  const Text directory = JoinedUnchecked(system.ProgramDirectory(), "data");
  // The result of creating the directory is not checked, and the path is returned either way.
  if (!files.IsDirectory(directory)) CreateDirectoryChain(files, directory);
  return JoinedUnchecked(directory, "setsoft.ini");
}

void CreateDirectoryChain(FileHost& files, TextView path) {
  std::size_t characters = 0;
  // Counts characters with ForEachCharacter, not bytes: "C:" has two characters and is left alone,
  // while "C:\" has three and goes on.
  ForEachCharacter(path, [&](std::size_t, std::size_t) { ++characters; });
  if (characters < 3) return;
  DirectoryChain(files).MakeAll(Text(path));
}

}  // namespace tarnwick
