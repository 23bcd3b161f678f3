// Documents and Desktop on Linux, when the host is given neither: the
// environment's XDG_DOCUMENTS_DIR and XDG_DESKTOP_DIR, else the user's
// ~/.config/user-dirs.dirs (or the one under XDG_CONFIG_HOME).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/code_page.h"
#include "host/posix/posix_host.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

using testing::TempDir;

// The file's content as it is on disk, in UTF-8 (plain literals are the
// program's code page).
std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// Sets environment variables for one test and puts the old values back.
class EnvironmentForTest {
 public:
  EnvironmentForTest() = default;
  // Not copyable, so only one object puts the saved values back.
  EnvironmentForTest(const EnvironmentForTest&) = delete;
  EnvironmentForTest& operator=(const EnvironmentForTest&) = delete;
  ~EnvironmentForTest() {
    // Undoes in reverse order: a name Set twice, as XDG_CONFIG_HOME is (unset in SetUp, then a
    // path), goes back to the path, then to unset, then to its value before the first Set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }
  // A nullopt value unsets the variable. Each call saves the value it finds, so repeated calls for
  // one name are all undone.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = ::getenv(name.c_str());
    // The old text is copied now, since a later setenv may leave the pointer from getenv invalid.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Each test gets a home with an empty .config and a 文档 folder, plus a desk folder, under its own
// temporary folder.
class XdgUserDirsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = work_.fsPath() / "home";
    std::filesystem::create_directories(home_ / ".config");
    std::filesystem::create_directories(home_ / u8"文档");
    std::filesystem::create_directories(work_.fsPath() / "desk");
    // HOME points into the temporary folder, so $HOME in a user-dirs file expands there; the three
    // XDG variables are cleared so the user's own settings cannot leak in.
    environment_.Set("HOME", home_.string());
    environment_.Set("XDG_CONFIG_HOME", std::nullopt);
    environment_.Set("XDG_DOCUMENTS_DIR", std::nullopt);
    environment_.Set("XDG_DESKTOP_DIR", std::nullopt);
  }
  // Creates the folder first, then writes user-dirs.dirs in it.
  void WriteUserDirs(const std::filesystem::path& folder, const std::string& content) {
    std::filesystem::create_directories(folder);
    testing::WriteTestFile(HostTextOf(NativePath((folder / "user-dirs.dirs").string())), content);
  }
  // A native path plus a trailing backslash, the form SpecialFolderPath returns.
  HostText Expected(const std::filesystem::path& folder) {
    return HostTextOf(NativePath(folder.string())) + "\\";
  }

  // Members are destroyed in reverse: host_ first, then the environment is restored, then the
  // temporary folder goes.
  TempDir work_;
  std::filesystem::path home_;
  EnvironmentForTest environment_;
  // Built with no folders and before SetUp changes the environment, so these tests expect the
  // folders to be looked up when they are asked for.
  PosixHost host_;
};

TEST_F(XdgUserDirsTest, FoldersComeFromTheUserDirsFile) {
  // A comment line, an absolute desktop path and a documents path through $HOME; both must
  // resolve.
  WriteUserDirs(home_ / ".config", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"" +
                                       (work_.fsPath() / "desk").string() + "\"\n" +
                                       Utf8(u8"XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n"));
  EXPECT_EQ(host_.SpecialFolderPath(SpecialFolder::Documents), Expected(home_ / u8"文档"));
  EXPECT_EQ(host_.SpecialFolderPath(SpecialFolder::Desktop), Expected(work_.fsPath() / "desk"));
}

TEST_F(XdgUserDirsTest, TheEnvironmentAndXdgConfigHomeComeFirst) {
  // The ~/.config file points Documents at a missing folder and the XDG_CONFIG_HOME one at 文档;
  // getting 文档 shows the latter is read instead.
  WriteUserDirs(home_ / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/missing\"\n");
  WriteUserDirs(work_.fsPath() / "config", Utf8(u8"XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n"));
  environment_.Set("XDG_CONFIG_HOME", (work_.fsPath() / "config").string());
  EXPECT_EQ(host_.SpecialFolderPath(SpecialFolder::Documents), Expected(home_ / u8"文档"));
  // Set in the environment, Desktop needs no line in any file.
  environment_.Set("XDG_DESKTOP_DIR", (work_.fsPath() / "desk").string());
  EXPECT_EQ(host_.SpecialFolderPath(SpecialFolder::Desktop), Expected(work_.fsPath() / "desk"));
}

TEST_F(XdgUserDirsTest, NoFileOrNoLineGivesNoFolder) {
  // No user-dirs file at all gives an empty path.
  EXPECT_EQ(host_.SpecialFolderPath(SpecialFolder::Documents), HostText());
  // The documents line has no quotes and is not accepted; the desktop line does not count for
  // Documents.
  WriteUserDirs(home_ / ".config",
                Utf8(u8"XDG_DESKTOP_DIR=\"$HOME/文档\"\nXDG_DOCUMENTS_DIR=unquoted\n"));
  EXPECT_EQ(host_.SpecialFolderPath(SpecialFolder::Documents), HostText());
}

}  // namespace
}  // namespace tarnwick
