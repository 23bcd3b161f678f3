// The settings file and the system's profile functions read each other's
// files with the same values. The system's functions are byte-exact only
// under the system code page 936, so this runs in the test pass with it.
#include <windows.h>
#include <gtest/gtest.h>

#include "settings/control_states.h"
#include "settings/settings_codec.h"
#include "settings/settings_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "ui/main_window_description.h"
#include "tests/support/memory_window.h"

namespace tarnwick {
namespace {

using namespace control_names;

// A fixture that fills an in-memory main window with awkward values, so each test can store them
// and compare the settings codec with the system's profile functions key by key.
class SettingsProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp ends the test before its body runs, so neither test ever compares under
    // another code page.
    if (GetACP() != 936) GTEST_SKIP() << "needs the system code page 936";
    // A window whose states use every escape the settings file knows.
    window_.AddItem(kClientBox, "某\"甲方\" ", 7);
    window_.AddItem(kClientBox, "乙方<x>", -3);
    window_.SetSelection(kClientBox, 1);
    window_.SetComboText(kClientBox, "  前导空白");
    window_.SetSelection(kSlotBoxes[2], 6);
    window_.SetEditText(kCustomCharactersBox, "A B");
    window_.SetEditText(kSeparatorBox, " ");
    window_.SetEditText(kTemplateBox, "D:\\模板\\\"a\".zip");
    // The output folder holds a CR LF pair, which a one-line profile value can only carry escaped.
    window_.SetEditText(kOutputDirectoryBox, "第一行\r\n第二行");
  }

  // A missing key yields the empty default, and a longer value comes back cut to the 10240-byte
  // buffer.
  static std::string SystemRead(const HostText& file, const char* section, const Text& key) {
    char buffer[10240] = {};
    GetPrivateProfileStringA(section, key.c_str(), "", buffer, sizeof buffer, file.c_str());
    return buffer;
  }

  // Every stored control of the kinds that the settings file holds.
  std::vector<std::pair<ControlKind, Text>> StoredControls() const {
    // The pairs keep the kind because the section a value lives in is chosen by SectionNameOf from
    // it.
    std::vector<std::pair<ControlKind, Text>> controls;
    for (const ControlKind kind : {ControlKind::ComboBox, ControlKind::EditBox}) {
      for (const Text& name : window_.ControlsOfKind(kind)) controls.emplace_back(kind, name);
    }
    return controls;
  }

  testing::TempDir work_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(work_.path(), work_.path());
  MemoryWindow window_{MainWindowDescription(), CalendarDate{2023, 4, 1}};
};

TEST_F(SettingsProfileTest, SystemReadsTheStoredSettingsWithTheSameValues) {
  // StoreSettings writes the file that DocumentsSettingsPath then names, and the loop reads that
  // one file both ways.
  StoreSettings(*host_, *host_, window_);
  const HostText file = DocumentsSettingsPath(*host_);
  for (const auto& [kind, name] : StoredControls()) {
    EXPECT_EQ(SystemRead(file, SectionNameOf(kind), name),
              IniRead(*host_, file, SectionNameOf(kind), name))
        << name;
  }
}

TEST_F(SettingsProfileTest, SettingsWrittenByTheSystemRestoreIdentically) {
  StoreSettings(*host_, *host_, window_);
  const HostText ours = DocumentsSettingsPath(*host_);
  const HostText theirs = work_.Join("系统.ini");
  for (const auto& [kind, name] : StoredControls()) {
    const Text value = IniRead(*host_, ours, SectionNameOf(kind), name);
    // Empty values are skipped, so the system's file lacks those keys; restoring must treat a
    // missing key like an empty one for the windows to match.
    if (value.empty()) continue;
    ASSERT_TRUE(WritePrivateProfileStringA(SectionNameOf(kind), name.c_str(), value.c_str(),
                                           theirs.c_str()));
  }
  // Without the flush, values still cached by the system might not yet be in the file that the
  // restore reads.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str());  // flush the cache

  // Both windows start alike, so any difference after restoring comes from the file alone.
  MemoryWindow fromOurs{MainWindowDescription(), CalendarDate{2023, 4, 1}};
  MemoryWindow fromTheirs{MainWindowDescription(), CalendarDate{2023, 4, 1}};
  RestoreSettingsFrom(*host_, *host_, fromOurs, ours);
  RestoreSettingsFrom(*host_, *host_, fromTheirs, theirs);
  for (const auto& [kind, name] : StoredControls()) {
    EXPECT_EQ(fromTheirs.EditText(name), fromOurs.EditText(name)) << name;
    EXPECT_EQ(fromTheirs.ComboText(name), fromOurs.ComboText(name)) << name;
    EXPECT_EQ(fromTheirs.Selection(name), fromOurs.Selection(name)) << name;
    // ASSERT rather than EXPECT: with differing counts the item loop below would index past one
    // window's items.
    ASSERT_EQ(fromTheirs.ItemCount(name), fromOurs.ItemCount(name)) << name;
    for (int i = 0; i < fromOurs.ItemCount(name); ++i) {
      EXPECT_EQ(fromTheirs.ItemText(name, i), fromOurs.ItemText(name, i)) << name;
      EXPECT_EQ(fromTheirs.ItemNumber(name, i), fromOurs.ItemNumber(name, i)) << name;
    }
  }
  // A lone space, leading blanks and a line break are the values a profile file loses most easily.
  EXPECT_EQ(fromTheirs.EditText(kSeparatorBox), " ");
  EXPECT_EQ(fromTheirs.ComboText(kClientBox), "  前导空白");
  EXPECT_EQ(fromTheirs.EditText(kOutputDirectoryBox), "第一行\r\n第二行");
}

}  // namespace
}  // namespace tarnwick
