// The right-click entry in the user's classes: what is written where,
// what removing leaves, and the repair of an entry whose program has gone.
#include "settings/shell_verb.h"

#include <gtest/gtest.h>

#include "tests/support/memory_classes_registry.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using testing::MemoryClassesRegistry;
using testing::TempDir;

// The path holds a space and non-ASCII characters, so the expectations below show the command
// quoting it and the Icon value using it unquoted with ",0" appended.
constexpr char kProgram[] = "C:\\Program Files\\Tarnwick 设计\\Tarnwick.exe";

TEST(ShellVerb, AddWritesCaptionIconAndCommandInEveryPlace) {
  MemoryClassesRegistry registry;
  ASSERT_TRUE(AddShellVerb(registry, kProgram));
  // Each of these four parent keys gets a Tarnwick.CreateProject subkey: its unnamed value is the
  // caption, its Icon value names the program, and its command subkey's unnamed value is the
  // command line.
  for (const char* place : {"Directory\\shell", "Directory\\Background\\shell",
                            "LibraryFolder\\background\\shell", "DesktopBackground\\Shell"}) {
    const Text key = Text(place) + "\\Tarnwick.CreateProject";
    EXPECT_EQ(registry.ReadText(key, ""), "在此创建项目") << place;
    EXPECT_EQ(registry.ReadText(key, "Icon"), "C:\\Program Files\\Tarnwick 设计\\Tarnwick.exe,0")
        << place;
    // Both the program and %V are quoted, so a folder with spaces still reaches the program as one
    // argument.
    EXPECT_EQ(registry.ReadText(key + "\\command", ""),
              "\"C:\\Program Files\\Tarnwick 设计\\Tarnwick.exe\" --out \"%V\"")
        << place;
  }
  EXPECT_TRUE(ReadShellVerb(registry).Everywhere());
}

TEST(ShellVerb, RemoveDeletesOurKeysAndNothingElse) {
  MemoryClassesRegistry registry;
  // Another program's verbs beside ours, and a value of the user's own.
  ASSERT_TRUE(registry.WriteText("Directory\\shell\\OtherTool\\command", "", "other.exe \"%1\""));
  // A value on a parent key itself, which removal must leave standing.
  ASSERT_TRUE(registry.WriteText("Directory\\Background\\shell", "Extended", "x"));
  // Its name starts with our key's name, so removal must match the key name whole and not as a
  // prefix.
  ASSERT_TRUE(registry.WriteText("Directory\\shell\\Tarnwick.CreateProjectOld", "", "keep"));
  // Taken before adding, so an equal set afterwards shows that removal took away every key the add
  // created, the parent keys it made included, and no other key.
  const std::set<HostText> before = registry.Keys();
  ASSERT_TRUE(AddShellVerb(registry, kProgram));

  ASSERT_TRUE(RemoveShellVerb(registry));

  EXPECT_EQ(registry.Keys(), before);
  EXPECT_EQ(registry.ReadText("Directory\\Background\\shell", "Extended"), "x");
  EXPECT_TRUE(ReadShellVerb(registry).Nowhere());
  EXPECT_TRUE(RemoveShellVerb(registry)) << "removing what is not there is no failure";
}

TEST(ShellVerb, RemoveLeavesNoKeyWhereThereWasNone) {
  MemoryClassesRegistry registry;
  ASSERT_TRUE(AddShellVerb(registry, kProgram));
  ASSERT_TRUE(RemoveShellVerb(registry));
  // Starting from an empty registry, not even the parent keys that adding had to create are left
  // behind.
  EXPECT_TRUE(registry.Keys().empty());
}

TEST(ShellVerb, StateTellsEverywhereFromInPart) {
  MemoryClassesRegistry registry;
  EXPECT_TRUE(ReadShellVerb(registry).Nowhere());
  ASSERT_TRUE(AddShellVerb(registry, kProgram));
  // commands follows the order of the places, so deleting the desktop-background entry empties
  // index 3.
  ASSERT_TRUE(registry.DeleteKeyTree("DesktopBackground\\Shell\\Tarnwick.CreateProject"));
  const ShellVerbState state = ReadShellVerb(registry);
  EXPECT_FALSE(state.Everywhere());
  EXPECT_FALSE(state.Nowhere());
  EXPECT_FALSE(state.commands[3].has_value());
}

TEST(ShellVerb, ProgramOfCommand) {
  // A quoted program runs to its closing quote, an unquoted one to the first space, and an
  // unclosed quote to the end of the text; an empty command gives an empty program.
  EXPECT_EQ(ProgramOfCommand("\"C:\\A B\\Tarnwick.exe\" --out \"%V\""), "C:\\A B\\Tarnwick.exe");
  EXPECT_EQ(ProgramOfCommand("C:\\Tools\\Tarnwick.exe --out \"%V\""), "C:\\Tools\\Tarnwick.exe");
  EXPECT_EQ(ProgramOfCommand("\"C:\\unclosed"), "C:\\unclosed");
  EXPECT_EQ(ProgramOfCommand(""), "");
}

// The program at its new place, the entry written by a copy elsewhere.
class ShellVerbRepairTest : public ::testing::Test {
 protected:
  // Creates the folder under the work folder with a two-byte file in it, so the repair finds an
  // existing program at the returned path.
  HostText ProgramIn(const HostText& folder) {
    EXPECT_TRUE(host_->MakeDirectory(work_.Join(folder)));
    const HostText path = work_.Join(folder + "\\Tarnwick.exe");
    EXPECT_TRUE(host_->WriteFileBytes(path, "MZ"));
    return path;
  }

  TempDir work_;
  std::unique_ptr<HostServices> host_ = testing::MakeTestHost(work_.path(), work_.path());
  MemoryClassesRegistry registry_;
};

TEST_F(ShellVerbRepairTest, AnEntryWhoseProgramIsGoneIsPointedAtThisProgram) {
  const HostText moved = ProgramIn("新位置");
  // The entry names a program in a folder that was never created, so its program is gone.
  ASSERT_TRUE(AddShellVerb(registry_, work_.Join("旧位置\\Tarnwick.exe")));

  // The result counts the places rewritten, here all four.
  EXPECT_EQ(RepairShellVerb(registry_, *host_, moved), 4);

  const ShellVerbState state = ReadShellVerb(registry_);
  for (const std::optional<Text>& command : state.commands) {
    EXPECT_EQ(command, ShellVerbCommand(moved));
  }
  EXPECT_EQ(registry_.ReadText(ShellVerbKey(kShellVerbPlaces[0]), "Icon"), ShellVerbIcon(moved));
}

TEST_F(ShellVerbRepairTest, AnEntryOfAnotherCopyThatIsThereIsLeftAlone) {
  const HostText other = ProgramIn("另一份");
  const HostText self = ProgramIn("本程序");
  ASSERT_TRUE(AddShellVerb(registry_, other));
  // The other copy's program exists, so its entry is kept even though it names a different
  // program.
  EXPECT_EQ(RepairShellVerb(registry_, *host_, self), 0);
  EXPECT_EQ(ReadShellVerb(registry_).commands[0], ShellVerbCommand(other));
}

TEST_F(ShellVerbRepairTest, OwnEntryInOtherLetterCaseAndMissingPlacesStayAsTheyAre) {
  const HostText self = ProgramIn("本程序");
  // The same path in upper case: the repair leaves an entry whose program exists rather than
  // rewriting it to this path's letter case.
  Text upper = self;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  ASSERT_TRUE(AddShellVerb(registry_, upper));
  // With the second place removed, the repair still writes nothing, and that key stays absent.
  ASSERT_TRUE(registry_.DeleteKeyTree(ShellVerbKey(kShellVerbPlaces[1])));
  const std::set<HostText> before = registry_.Keys();

  EXPECT_EQ(RepairShellVerb(registry_, *host_, self), 0);
  EXPECT_EQ(registry_.Keys(), before) << "a place the user does not have stays without";
  EXPECT_EQ(ReadShellVerb(registry_).commands[0], ShellVerbCommand(upper));
}

TEST_F(ShellVerbRepairTest, OnlyThePlacesWithAGoneProgramAreRewritten) {
  const HostText other = ProgramIn("另一份");
  const HostText self = ProgramIn("本程序");
  ASSERT_TRUE(AddShellVerb(registry_, other));
  // Only the third place now names a deleted program; the other three keep naming the existing
  // copy.
  ASSERT_TRUE(registry_.WriteText(ShellVerbKey(kShellVerbPlaces[2]) + "\\command", "",
                                  ShellVerbCommand(work_.Join("已删除\\Tarnwick.exe"))));

  EXPECT_EQ(RepairShellVerb(registry_, *host_, self), 1);
  const ShellVerbState state = ReadShellVerb(registry_);
  EXPECT_EQ(state.commands[2], ShellVerbCommand(self));
  EXPECT_EQ(state.commands[0], ShellVerbCommand(other));
}

}  // namespace
}  // namespace tarnwick
