// Shortcuts on a desktop that has items of the project's name already, on
// the real host: shell links on Windows, symbolic links on POSIX.
#include "creation/desktop_shortcut.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/path_style.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using testing::ReadTestFile;
using testing::TempDir;
using testing::WriteTestFile;
using Status = ShortcutPlacement::Status;

// The name every shortcut in these tests is placed under. It has non-ASCII characters, so each
// case also passes such a name through the host's shortcut calls.
constexpr char kName[] = "2304BJ北京同名";

// The file a shortcut of that path is kept in.
HostText LinkFileOf(const HostText& linkPath) {
  // On Windows a shortcut is a separate file with ".lnk" appended, for example Link(1) + ".lnk".
  // On POSIX the symbolic link is the file itself, so the path is returned unchanged.
  return kHostPathStyle == PathStyle::Windows ? linkPath + ".lnk" : linkPath;
}

class DesktopShortcutTest : public ::testing::Test {
 public:
  // Both folders must exist before any case links to them. EXPECT is used because gtest does not
  // allow ASSERT in a constructor, so a failure is recorded and the test goes on.
  DesktopShortcutTest() {
    EXPECT_TRUE(host_->MakeDirectory(Folder()));
    EXPECT_TRUE(host_->MakeDirectory(Elsewhere()));
  }
  // The trailing backslash lets Link() append a bare name. The same form is handed to
  // PlaceShortcut.
  HostText Desktop() const { return desktop_.path() + "\\"; }
  HostText Folder() const { return work_.Join("二期"); }
  HostText Elsewhere() const { return work_.Join("一期"); }
  HostText Link(int number) const { return Desktop() + NumberedShortcutName(kName, number); }

 protected:
  TempDir desktop_;
  TempDir work_;
  // The member is declared after desktop_ and work_, so both are constructed before their paths
  // are read here; reordering the members would break that.
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(work_.path(), desktop_.path());
};

struct DesktopCase {
  const char* name;
  // What is on the desktop before; the fixture gives the paths.
  std::function<void(DesktopShortcutTest& test, HostServices& host)> before;
  // The status PlaceShortcut is expected to report.
  Status status;
  int number;  // of the shortcut made or found
};

class DesktopCaseTest : public DesktopShortcutTest,
                        public ::testing::WithParamInterface<DesktopCase> {};

// Snapshots the targets of slots 1 to 3 first. Afterwards the reported slot must point at Folder,
// and every slot that held a shortcut must still point where it did. Placing thus neither
// overwrote a taken name nor made a second link when one already existed.
TEST_P(DesktopCaseTest, NeverReplacesAndNeverDoublesAShortcut) {
  const DesktopCase& c = GetParam();
  c.before(*this, *host_);
  std::vector<std::optional<HostText>> before;
  // A slot with nothing in it gives nullopt and is left out of the later check, since the new link
  // may appear there.
  for (int number = 1; number <= 3; ++number) before.push_back(host_->ShortcutTarget(Link(number)));

  const ShortcutPlacement placed = PlaceShortcut(*host_, *host_, Desktop(), kName, Folder());
  EXPECT_EQ(placed.status, c.status);
  EXPECT_EQ(placed.linkPath, Link(c.number));
  const std::optional<HostText> made = host_->ShortcutTarget(placed.linkPath);
  ASSERT_TRUE(made);
  // The check compares items, not strings, because the stored target need not be spelled like
  // Folder().
  EXPECT_TRUE(host_->IsSameItem(*made, Folder())) << *made;
  // Everything that was there before is as it was.
  for (int number = 1; number <= 3; ++number) {
    if (before[number - 1]) {
      EXPECT_EQ(host_->ShortcutTarget(Link(number)), before[number - 1]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopCaseTest,
    ::testing::Values(DesktopCase{"Empty", [](auto&, auto&) {}, Status::Created, 1},
                      DesktopCase{"ShortcutToAnotherFolder",
                                  [](DesktopShortcutTest& t, HostServices& h) {
                                    // Slot 1 is taken by a link elsewhere, so a new link is made
                                    // at slot 2.
                                    ASSERT_TRUE(h.CreateShortcut(t.Link(1), t.Elsewhere()));
                                  },
                                  Status::Created, 2},
                      DesktopCase{"ShortcutToThisFolder",
                                  [](DesktopShortcutTest& t, HostServices& h) {
                                    // A link already pointing at Folder is reported and reused,
                                    // not duplicated.
                                    ASSERT_TRUE(h.CreateShortcut(t.Link(1), t.Folder()));
                                  },
                                  Status::AlreadyThere, 1},
                      DesktopCase{"ShortcutToAFolderThatIsGone",
                                  [](DesktopShortcutTest& t, HostServices& h) {
                                    // A link whose target no longer exists still occupies its
                                    // name; it is not replaced, so the new link goes to slot 2.
                                    ASSERT_TRUE(
                                        h.CreateShortcut(t.Link(1), t.Elsewhere() + "\\不在了"));
                                  },
                                  Status::Created, 2},
                      DesktopCase{"TwoTakenThenOneToThisFolder",
                                  [](DesktopShortcutTest& t, HostServices& h) {
                                    // The existing link at slot 2 is found before slot 3 would be
                                    // tried.
                                    ASSERT_TRUE(h.CreateShortcut(t.Link(1), t.Elsewhere()));
                                    ASSERT_TRUE(h.CreateShortcut(t.Link(2), t.Folder()));
                                  },
                                  Status::AlreadyThere, 2},
                      DesktopCase{"TwoTaken",
                                  [](DesktopShortcutTest& t, HostServices& h) {
                                    ASSERT_TRUE(h.CreateShortcut(t.Link(1), t.Elsewhere()));
                                    ASSERT_TRUE(h.CreateShortcut(t.Link(2), t.Elsewhere()));
                                  },
                                  Status::Created, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of the user's where the shortcut would go is no shortcut: it is
// kept byte for byte, whatever it holds.
TEST_F(DesktopShortcutTest, KeepsAUsersFileOfTheName) {
  // A plain file where link 1 would be.
  WriteTestFile(LinkFileOf(Link(1)), "用户的文件");
  // ShortcutTarget gives an empty text, not nullopt, for an item that is there but is no shortcut,
  // so the slot counts as taken.
  EXPECT_EQ(host_->ShortcutTarget(Link(1)), HostText());
  const ShortcutPlacement placed = PlaceShortcut(*host_, *host_, Desktop(), kName, Folder());
  EXPECT_EQ(placed.status, Status::Created);
  EXPECT_EQ(placed.linkPath, Link(2));
  EXPECT_EQ(ReadTestFile(LinkFileOf(Link(1))), "用户的文件");
}

TEST_F(DesktopShortcutTest, CreatingNeverReplaces) {
  ASSERT_TRUE(host_->CreateShortcut(Link(1), Elsewhere()));
  EXPECT_FALSE(host_->CreateShortcut(Link(1), Folder()));
  EXPECT_TRUE(host_->IsSameItem(*host_->ShortcutTarget(Link(1)), Elsewhere()));
  EXPECT_EQ(host_->ShortcutTarget(Link(4)), std::nullopt);
}

TEST_F(DesktopShortcutTest, AMissingDesktopFolderIsToldWithTheSystemsReason) {
  const ShortcutPlacement placed =
      PlaceShortcut(*host_, *host_, desktop_.Join("不存在") + "\\", kName, Folder());
  EXPECT_EQ(placed.status, Status::Failed);
  EXPECT_FALSE(placed.reason.empty());
}

TEST(DesktopShortcutName, FollowsTheWindowsConvention) {
  EXPECT_EQ(NumberedShortcutName("项目", 1), "项目");
  EXPECT_EQ(NumberedShortcutName("项目", 2), "项目 (2)");
  EXPECT_EQ(NumberedShortcutName("项目", 12), "项目 (12)");
}

}  // namespace
}  // namespace tarnwick
