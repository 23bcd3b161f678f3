// Restores the main window's stored controls from fuzzer bytes as a whole settings file, with
// the real POSIX host, in a private folder that is removed at exit. Besides
// what the sanitizers catch, it aborts when restoring writes anything, when
// a combo box ends with a selection outside its items, when a restored
// separator or custom text still shows a space marker, or when states that
// came from a file, stored and restored again, come back different.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_sandbox.h"
#include "host/posix/posix_host.h"
#include "settings/control_states.h"
#include "settings/control_values.h"
#include "settings/settings_codec.h"

namespace {

namespace fs = std::filesystem;
using tarnwick::ControlKind;
using tarnwick::ControlValues;
using tarnwick::Text;
using tarnwick::fuzz::Require;

const std::filesystem::path& Sandbox() { return tarnwick::fuzz::Sandbox("tarnwick-settings-fuzz"); }

std::string FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> SandboxListing() {
  std::vector<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(Sandbox())) {
    names.push_back(entry.path());
  }
  return names;
}

// Every stored control's state as one text: the box names come from the
// window, so a control added to the window is covered without a change here.
Text StatesOf(const ControlValues& window) {
  Text states;
  for (const Text& name : window.ControlsOfKind(ControlKind::ComboBox)) {
    states += name + "=";
    const int count = window.ItemCount(name);
    for (int i = 0; i < count; ++i) {
      states += window.ItemText(name, i) + "|" + std::to_string(window.ItemNumber(name, i)) + "|";
    }
    states += std::to_string(window.Selection(name)) + "|" + window.ComboText(name) + "\n";
  }
  for (const Text& name : window.ControlsOfKind(ControlKind::EditBox)) {
    // The project city and project name are never stored.
    if (name == tarnwick::control_names::kCityBox ||
        name == tarnwick::control_names::kProjectNameBox) {
      continue;
    }
    states += name + "=" + window.EditText(name) + "\n";
  }
  for (const Text& name : window.ControlsOfKind(ControlKind::CheckBox)) {
    states += name + "=" + (window.IsChecked(name) ? "1" : "0") + "\n";
  }
  return states;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tarnwick::PosixHost host;
  const fs::path file = Sandbox() / "QKVA.ini";
  const fs::path again = Sandbox() / "again.ini";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out));
  }

  // The sandbox's path is ASCII, so it is its own code page 936 form.
  ControlValues window;
  tarnwick::RestoreSettingsFrom(host, host, window, file.string());

  // Restoring reads only.
  Require(FileBytes(file) == bytes);
  Require(SandboxListing() == std::vector<fs::path>{file});

  for (const Text& name : window.ControlsOfKind(ControlKind::ComboBox)) {
    const int selection = window.Selection(name);
    Require(selection >= -1 && selection < window.ItemCount(name));
  }
  for (const char* name : {tarnwick::kSeparatorBoxName, tarnwick::kCustomCharactersBoxName}) {
    Require(tarnwick::FindInText(window.EditText(name), tarnwick::kSpaceMarker) == Text::npos);
  }

  // Storing costs a file replacement per control: only inputs that set
  // something go on.
  static const Text defaults = StatesOf(ControlValues());
  if (StatesOf(window) == defaults) return 0;

  // Once the window holds what a file gave it, storing and restoring keeps
  // it: the second file reads back as the window that wrote it. (The first
  // round may settle texts the file never held, such as the window's own
  // item texts, which this build keeps in UTF-8.)
  tarnwick::StoreSettingsIn(host, host, window, again.string());
  ControlValues second;
  tarnwick::RestoreSettingsFrom(host, host, second, again.string());
  const Text settled = StatesOf(second);
  fs::remove(again);
  tarnwick::StoreSettingsIn(host, host, second, again.string());
  ControlValues third;
  tarnwick::RestoreSettingsFrom(host, host, third, again.string());
  Require(StatesOf(third) == settled);

  std::error_code error;
  fs::remove(again, error);
  Require(!error);
  return 0;
}
