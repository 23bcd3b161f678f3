#include "settings/control_states.h"

#include <cstddef>

namespace tarnwick {
namespace {

bool IsExcluded(TextView name, TextView exclusions) {
  if (exclusions.empty()) return false;
  std::size_t from = 1;
  while (true) {
    const std::size_t bar = FindFrom(exclusions, "|", from);
    const std::size_t end = bar == 0 ? exclusions.size() + 1 : bar;
    if (exclusions.substr(from - 1, end - from) == name) return true;
    if (bar == 0) return false;
    from = bar + 1;
  }
}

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
    case ControlKind::EditBox:
      return EncodeEditValue(window.EditText(name));
    case ControlKind::CheckBox:
      return EncodeCheckValue(window.IsChecked(name));
  }
  return {};
}

void ApplyComboState(ControlStateAccess& window, TextView name, const ComboState& state) {
  window.RemoveAllItems(name);
  for (const ComboItem& item : state.items) window.AddItem(name, item.text, item.number);
  window.SetSelection(name,
                      ClampedSelection(state.selection, static_cast<int>(state.items.size())));
  // A drop-down list shows only its selected item; writing its text would at
  // best do nothing and on some toolkits select a matching item.
  if (window.IsEditableCombo(name)) window.SetComboText(name, state.currentText);
}

void ApplyEncodedState(ControlStateAccess& window, ControlKind kind, TextView name,
                       TextView value) {
  switch (kind) {
    case ControlKind::ComboBox:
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

template <typename Conversion>
void ConvertEditText(ControlStateAccess& window, TextView name, Conversion convert) {
  window.SetEditText(name, convert(window.EditText(name)));
}

}  // namespace

int SaveControlStates(HostServices& host, const ControlStateAccess& window, ControlKind kind,
                      Text& settingsPath, TextView exclusions) {
  if (settingsPath.empty()) settingsPath = DefaultSettingsPath(host);
  const std::vector<Text> names = window.ControlsOfKind(kind);
  for (const Text& name : names) {
    if (IsExcluded(name, exclusions)) continue;
    host.IniWrite(settingsPath, SectionNameOf(kind), name, EncodedStateOf(window, kind, name));
  }
  return static_cast<int>(names.size());
}

int LoadControlStates(HostServices& host, ControlStateAccess& window, ControlKind kind,
                      Text& settingsPath) {
  if (settingsPath.empty()) settingsPath = DefaultSettingsPath(host);
  const std::vector<Text> names = window.ControlsOfKind(kind);
  for (const Text& name : names) {
    ApplyEncodedState(window, kind, name, host.IniRead(settingsPath, SectionNameOf(kind), name));
  }
  return static_cast<int>(names.size());
}

void StoreSettingsIn(HostServices& host, ControlStateAccess& window, const Text& settingsPath) {
  // The Documents path is computed afresh for every kind.
  const auto pathOfTheFile = [&] {
    return settingsPath.empty() ? DocumentsSettingsPath(host) : settingsPath;
  };
  ConvertEditText(window, kCustomCharactersBoxName, SpacesToMarkers);
  ConvertEditText(window, kSeparatorBoxName, SpacesToMarkers);
  Text path = pathOfTheFile();
  SaveControlStates(host, window, ControlKind::ComboBox, path, "");
  path = pathOfTheFile();
  SaveControlStates(host, window, ControlKind::EditBox, path, kUnstoredEditBoxes);
  path = pathOfTheFile();
  SaveControlStates(host, window, ControlKind::CheckBox, path, "");
}

void RestoreSettingsFrom(HostServices& host, ControlStateAccess& window, const Text& settingsPath) {
  const auto pathOfTheFile = [&] {
    return settingsPath.empty() ? DocumentsSettingsPath(host) : settingsPath;
  };
  Text path = pathOfTheFile();
  LoadControlStates(host, window, ControlKind::ComboBox, path);
  path = pathOfTheFile();
  LoadControlStates(host, window, ControlKind::EditBox, path);
  path = pathOfTheFile();
  LoadControlStates(host, window, ControlKind::CheckBox, path);
  ConvertEditText(window, kCustomCharactersBoxName, MarkersToSpaces);
  ConvertEditText(window, kSeparatorBoxName, MarkersToSpaces);
}

void StoreSettings(HostServices& host, ControlStateAccess& window) {
  StoreSettingsIn(host, window, Text());
}

void RestoreSettings(HostServices& host, ControlStateAccess& window) {
  RestoreSettingsFrom(host, window, Text());
}

Text DocumentsSettingsPath(HostServices& host) {
  return host.SpecialFolderPath(SpecialFolder::Documents) + "QKVA.ini";
}

Text DefaultSettingsPath(HostServices& host) {
  const Text directory = host.ProgramDirectory() + "\\data";
  if (!host.IsDirectory(directory)) CreateDirectoryChain(host, directory);
  return directory + "\\setsoft.ini";
}

void CreateDirectoryChain(HostServices& host, TextView path) {
  std::size_t characters = 0;
  ForEachCharacter(path, [&](std::size_t, std::size_t) { ++characters; });
  if (characters < 3) return;
  bool seenFirstBackslash = false;
  ForEachCharacter(path, [&](std::size_t index, std::size_t length) {
    if (length != 1 || path[index] != '\\') return;
    if (seenFirstBackslash) host.MakeDirectory(Text(path.substr(0, index)));
    seenFirstBackslash = true;
  });
  host.MakeDirectory(Text(path));
}

}  // namespace tarnwick
