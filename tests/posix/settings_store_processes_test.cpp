// The settings store against real processes: one killed at any moment of
// a store leaves the old or the new file, whole, and what its interrupted
// replacement left beside the file goes with a later store; two storing
// at once each keep every key they stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>

#include "settings/control_states.h"
#include "settings/settings_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "ui/main_window_description.h"
#include "tests/support/memory_window.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::ReadTestFile;
using testing::TempDir;

MemoryWindow FreshWindow() { return MemoryWindow(MainWindowDescription(), {2023, 4, 1}); }

// Two settings states that differ in every stored value the window lets
// differ, the second with a long client list, so that a store takes long
// enough to be hit in its middle.
MemoryWindow FirstState() {
  MemoryWindow window = FreshWindow();
  window.SetEditText(kOutputDirectoryBox, "D:\\旧");
  window.SetEditText(kSeparatorBox, "-");
  return window;
}

MemoryWindow SecondState() {
  MemoryWindow window = FreshWindow();
  for (int i = 0; i < 500; ++i) {
    window.AddItem(kClientBox, "甲方名称第" + NumberToText(i) + "号设计有限公司", i);
  }
  window.SetSelection(kClientBox, 7);
  window.SetSelection("组合框1", 5);
  window.SetEditText(kOutputDirectoryBox, "D:\\新的项目");
  window.SetEditText(kSeparatorBox, "_ _");
  window.SetEditText(kCustomCharactersBox, "一期 方案");
  return window;
}

// The names in the folder other than the settings file itself.
std::set<std::string> OthersBeside(const std::filesystem::path& folder, const std::string& file) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != file) names.insert(name);
  }
  return names;
}

class SettingsStoreProcessesTest : public ::testing::Test {
 protected:
  HostText SettingsFile() const { return documents_.Join("QKVA.ini"); }

  TempDir documents_;
  TempDir desktop_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(documents_.path(), desktop_.path());
};

// A child stores the two states in turn without end and is killed with
// SIGKILL after a random time, many times over.
TEST_F(SettingsStoreProcessesTest, KilledStoreLeavesTheOldOrTheNewFileAndItsLitterGoesLater) {
  constexpr int kKills = 60;
  const MemoryWindow first = FirstState();
  const MemoryWindow second = SecondState();
  ASSERT_TRUE(StoreSettings(*host_, *host_, first).Stored());
  const Bytes firstBytes = ReadTestFile(SettingsFile());
  ASSERT_TRUE(StoreSettings(*host_, *host_, second).Stored());
  const Bytes secondBytes = ReadTestFile(SettingsFile());
  ASSERT_TRUE(StoreSettings(*host_, *host_, first).Stored());
  ASSERT_EQ(ReadTestFile(SettingsFile()), firstBytes) << "each state stores as the same bytes";
  ASSERT_NE(firstBytes, secondBytes);

  // The kills fall anywhere in the child's life: its start, a whole store
  // of either state, or the time between stores.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(StoreSettings(*host_, *host_, second).Stored());
  ASSERT_TRUE(StoreSettings(*host_, *host_, first).Stored());
  const auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  std::mt19937 random(20231212);
  std::uniform_int_distribution<std::int64_t> delayMicroseconds(0, 2 * cycle.count());
  int killsThatLeftATemporary = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      while (StoreSettings(*host_, *host_, second).Stored() && StoreSettings(*host_, *host_, first).Stored()) {
      }
      _exit(1);  // a store failed
    }
    usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child's stores failed (kill " << kill << ")";

    const Bytes now = ReadTestFile(SettingsFile());
    ASSERT_TRUE(now == firstBytes || now == secondBytes)
        << "kill " << kill << " left " << now.size() << " bytes of neither state";
    // What the kill left beside the file: the lock file, and a temporary
    // file when it came during the replacement. Made old enough to be
    // taken for an interrupted store, it goes with the next store.
    const std::set<std::string> left = OthersBeside(documents_.fsPath(), "QKVA.ini");
    for (const std::string& name : left) {
      if (name == "QKVA.ini.lock") continue;
      ASSERT_TRUE(name.rfind("QKVA.ini.", 0) == 0 && name.size() == 19 &&
                  name.compare(15, 4, ".tmp") == 0)
          << name;
      ++killsThatLeftATemporary;
      std::filesystem::last_write_time(
          documents_.fsPath() / name,
          std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
    }
    if (left.empty()) continue;
    ASSERT_TRUE(StoreSettings(*host_, *host_, now == firstBytes ? first : second).Stored());
    EXPECT_EQ(ReadTestFile(SettingsFile()), now);
    EXPECT_TRUE(OthersBeside(documents_.fsPath(), "QKVA.ini").empty()) << "after kill " << kill;
  }
  RecordProperty("KillsThatLeftATemporary", killsThatLeftATemporary);
}

// Two processes released at once, each storing keys of its own several
// times: the lock makes each store read the file the other last replaced.
TEST_F(SettingsStoreProcessesTest, TwoProcessesStoringAtOnceKeepEveryKey) {
  constexpr int kRounds = 10;
  constexpr int kStores = 3;
  constexpr int kKeys = 7;
  const auto keyOf = [](char process, int store, int key) {
    std::string name(1, process);
    name += NumberToText(store);
    name += '-';
    name += NumberToText(key);
    return name;
  };
  for (int round = 0; round < kRounds; ++round) {
    const HostText file = documents_.Join(NumberToText(round) + ".ini");
    int release[2];
    ASSERT_EQ(pipe(release), 0);
    std::vector<pid_t> children;
    for (const char process : {'a', 'b'}) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(release[1]);
        char go = 0;
        if (read(release[0], &go, 1) != 0) _exit(2);  // waits for the parent to close its end
        for (int store = 0; store < kStores; ++store) {
          std::vector<IniEntry> entries;
          for (int key = 0; key < kKeys; ++key) {
            entries.push_back({"组合框", keyOf(process, store, key), std::string(1000, process)});
          }
          if (IniWrite(*host_, file, entries) != IniWriteOutcome::Written) _exit(1);
        }
        _exit(0);
      }
      children.push_back(child);
    }
    close(release[0]);
    close(release[1]);  // both go
    for (const pid_t child : children) {
      int status = -1;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    const IniDocument document = IniDocument::Parse(ReadTestFile(file));
    for (const char process : {'a', 'b'}) {
      for (int store = 0; store < kStores; ++store) {
        for (int key = 0; key < kKeys; ++key) {
          EXPECT_EQ(document.RawValue("组合框", keyOf(process, store, key)),
                    std::string(1000, process))
              << "round " << round << " key " << keyOf(process, store, key);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarnwick
