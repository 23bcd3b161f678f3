#include "core/text/path.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// The expected last separator where a path has none, as for the empty path and D:.
constexpr std::size_t kNone = Text::npos;

// "擻" is 93 5C and "\x95\x5C" another character: their second byte is the
// byte of "\", which never separates.
struct PathCase {
  const char* label;
  Text path;
  Text root;
  // Normalised drops . components and lets .. remove the component before it, never the root:
  // D:\.\..\a\.\b\.. becomes D:\a, and the relative ..\a\..\.. becomes empty.
  Text normalised;
  Text parent;
  Text components;  // of the part after the root, joined by "|"
  std::size_t lastSeparator;
  Text joined;           // "x" inside the path
  Text joinedUnchecked;  // the path, a separator, "x"
  Text trimmed;          // without the separators at its end
  // True for drive roots, UNC and long forms; false for relative paths, D: alone, paths from the
  // current drive's root, and /srv/out/.
  bool full;
};

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, IsTakenApartAtItsSeparators) {
  const PathCase& c = GetParam();
  EXPECT_EQ(c.path.substr(0, RootLengthOf(c.path)), c.root);
  EXPECT_EQ(Normalised(c.path), c.normalised);
  EXPECT_EQ(ParentOf(c.path), c.parent);
  Text components;
  bool first = true;
  // Components come from the part after the root, so the root's own separator makes no empty first
  // component, while a separator at the end adds an empty last one, as in 项目|模板||.
  for (const TextView component : ComponentsOf(TextView(c.path).substr(c.root.size()))) {
    if (!first) components += '|';
    components.append(component);
    first = false;
  }
  EXPECT_EQ(components, c.components);
  EXPECT_EQ(LastSeparatorOf(c.path), c.lastSeparator);
  EXPECT_EQ(Joined(c.path, "x"), c.joined);
  EXPECT_EQ(JoinedUnchecked(c.path, "x"), c.joinedUnchecked);
  EXPECT_EQ(WithoutSeparatorsAtEnd(c.path), c.trimmed);
  EXPECT_EQ(IsFullPath(c.path), c.full);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathTest,
    ::testing::Values(
        PathCase{"Empty", "", "", "", "", "", kNone, "x", "\\x", "", false},
        PathCase{"Relative", "a\\b", "", "a\\b", "a", "a|b", 1, "a\\b\\x", "a\\b\\x", "a\\b",
                 false},
        PathCase{"DotDotAboveARelativeStart", "..\\a\\..\\..", "", "", "..\\a\\..", "..|a|..|..", 7,
                 "..\\a\\..\\..\\x", "..\\a\\..\\..\\x", "..\\a\\..\\..", false},
        PathCase{"DriveLikeNameStaysRelative", "D.\\..\\a:.\\b", "", ".\\a:.\\b", "D.\\..\\a:.",
                 "D.|..|a:.|b", 9, "D.\\..\\a:.\\b\\x", "D.\\..\\a:.\\b\\x", "D.\\..\\a:.\\b",
                 false},
        PathCase{"DriveLikeNameAfterDot", ".\\a:b", "", ".\\a:b", ".", ".|a:b", 1, ".\\a:b\\x",
                 ".\\a:b\\x", ".\\a:b", false},
        PathCase{"DriveRoot", "D:\\", "D:\\", "D:\\", "D:\\", "", 2, "D:\\x", "D:\\\\x", "D:\\",
                 true},
        PathCase{"TrailingSeparators", "D:\\项目\\模板\\\\", "D:\\", "D:\\项目\\模板", "D:\\项目",
                 "项目|模板||", 13, "D:\\项目\\模板\\\\x", "D:\\项目\\模板\\\\\\x",
                 "D:\\项目\\模板", true},
        PathCase{"DotsAtAndAboveTheRoot", "D:\\.\\..\\a\\.\\b\\..", "D:\\", "D:\\a",
                 "D:\\.\\..\\a\\.\\b", ".|..|a|.|b|..", 13, "D:\\.\\..\\a\\.\\b\\..\\x",
                 "D:\\.\\..\\a\\.\\b\\..\\x", "D:\\.\\..\\a\\.\\b\\..", true},
        PathCase{"DriveRelative", "D:项目\\..\\..\\a", "D:", "D:a", "D:项目\\..\\..",
                 "项目|..|..|a", 12, "D:项目\\..\\..\\a\\x", "D:项目\\..\\..\\a\\x",
                 "D:项目\\..\\..\\a", false},
        PathCase{"BareDrive", "D:", "D:", "D:", "D:", "", kNone, "D:\\x", "D:\\x", "D:", false},
        PathCase{"RootOfTheCurrentDrive", "\\项目\\..\\..", "\\", "\\", "\\项目\\..", "项目|..|..",
                 8, "\\项目\\..\\..\\x", "\\项目\\..\\..\\x", "\\项目\\..\\..", false},
        PathCase{"OnlyTheRootOfTheCurrentDrive", "\\", "\\", "\\", "\\", "", 0, "\\x", "\\\\x",
                 "\\", false},
        PathCase{"Unc", "\\\\server\\share\\a\\..\\..\\b", "\\\\server\\share\\",
                 "\\\\server\\share\\b", "\\\\server\\share\\a\\..\\..", "a|..|..|b", 22,
                 "\\\\server\\share\\a\\..\\..\\b\\x", "\\\\server\\share\\a\\..\\..\\b\\x",
                 "\\\\server\\share\\a\\..\\..\\b", true},
        PathCase{"UncShareOnly", "\\\\server\\share", "\\\\server\\share", "\\\\server\\share",
                 "\\\\server\\share", "", 8, "\\\\server\\share\\x", "\\\\server\\share\\x",
                 "\\\\server\\share", true},
        PathCase{"UncShareRoot", "\\\\server\\share\\", "\\\\server\\share\\",
                 "\\\\server\\share\\", "\\\\server\\share\\", "", 14, "\\\\server\\share\\x",
                 "\\\\server\\share\\\\x", "\\\\server\\share", true},
        PathCase{"TwoSeparatorsOnly", "\\\\", "\\\\", "\\\\", "\\\\", "", 1, "\\\\x", "\\\\\\x",
                 "\\\\", true},
        PathCase{"LongDrive", "\\\\?\\D:\\a\\..\\..", "\\\\?\\D:\\", "\\\\?\\D:\\",
                 "\\\\?\\D:\\a\\..", "a|..|..", 11, "\\\\?\\D:\\a\\..\\..\\x",
                 "\\\\?\\D:\\a\\..\\..\\x", "\\\\?\\D:\\a\\..\\..", true},
        PathCase{"LongDriveRootDoubled", "\\\\?\\D:\\\\", "\\\\?\\D:\\", "\\\\?\\D:\\",
                 "\\\\?\\D:\\", "|", 7, "\\\\?\\D:\\\\x", "\\\\?\\D:\\\\\\x", "\\\\?\\D:\\", true},
        PathCase{"LongUnc", "\\\\?\\UNC\\server\\share\\..\\a", "\\\\?\\UNC\\server\\share\\",
                 "\\\\?\\UNC\\server\\share\\a", "\\\\?\\UNC\\server\\share\\..", "..|a", 23,
                 "\\\\?\\UNC\\server\\share\\..\\a\\x", "\\\\?\\UNC\\server\\share\\..\\a\\x",
                 "\\\\?\\UNC\\server\\share\\..\\a", true},
        PathCase{"SlashesKeptAsWritten", "D:/项目//./a/", "D:/", "D:/项目/a", "D:/项目//.",
                 "项目||.|a|", 12, "D:/项目//./a/x", "D:/项目//./a/\\x", "D:/项目//./a", true},
        PathCase{"SlashesFromTheRoot", "/srv/out/", "/", "/srv/out", "/srv", "srv|out|", 8,
                 "/srv/out/x", "/srv/out/\\x", "/srv/out", false},
        PathCase{"TrailByteIsNoSeparator", "D:\\\x93\x5C\\\x95\x5C", "D:\\",
                 "D:\\\x93\x5C\\\x95\x5C", "D:\\\x93\x5C", "\x93\x5C|\x95\x5C", 5,
                 "D:\\\x93\x5C\\\x95\x5C\\x", "D:\\\x93\x5C\\\x95\x5C\\x", "D:\\\x93\x5C\\\x95\x5C",
                 true},
        PathCase{"TrailByteBeforeDotDot", "D:\\\x93\x5C\\..", "D:\\", "D:\\", "D:\\\x93\x5C",
                 "\x93\x5C|..", 5, "D:\\\x93\x5C\\..\\x", "D:\\\x93\x5C\\..\\x", "D:\\\x93\x5C\\..",
                 true},
        PathCase{"TrailByteBeforeTheLastSeparator", "D:\\\x93\x5C\\", "D:\\", "D:\\\x93\x5C",
                 "D:\\", "\x93\x5C|", 5, "D:\\\x93\x5C\\x", "D:\\\x93\x5C\\\\x", "D:\\\x93\x5C",
                 true},
        PathCase{"TrailByteNameAfterUncShare", "\\\\\x93\x5C\\\x95\x5C\\a",
                 "\\\\\x93\x5C\\\x95\x5C\\", "\\\\\x93\x5C\\\x95\x5C\\a",
                 "\\\\\x93\x5C\\\x95\x5C\\", "a", 7, "\\\\\x93\x5C\\\x95\x5C\\a\\x",
                 "\\\\\x93\x5C\\\x95\x5C\\a\\x", "\\\\\x93\x5C\\\x95\x5C\\a", true}),
    [](const auto& info) { return info.param.label; });

// The POSIX host joins with "/" a folder written with "/" alone; Windows
// always with "\".
struct StyledJoinCase {
  const char* label;
  Text folder;
  Text joined;           // "x" inside the folder, for the POSIX host
  Text joinedUnchecked;  // the folder, a separator, "x", for the POSIX host
  Text onWindows;        // the folder, a separator, "x", for Windows
};

class StyledJoinTest : public ::testing::TestWithParam<StyledJoinCase> {};

// The Posix style joins with / only when the folder holds / and no \; the Windows style always
// joins with \.
TEST_P(StyledJoinTest, TakesTheSeparatorTheFolderIsWrittenWith) {
  const StyledJoinCase& c = GetParam();
  EXPECT_EQ(Joined(c.folder, "x", PathStyle::Posix), c.joined);
  EXPECT_EQ(JoinedUnchecked(c.folder, "x", PathStyle::Posix), c.joinedUnchecked);
  EXPECT_EQ(JoinedUnchecked(c.folder, "x", PathStyle::Windows), c.onWindows);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, StyledJoinTest,
    ::testing::Values(
        StyledJoinCase{"Slashes", "/srv/out", "/srv/out/x", "/srv/out/x", "/srv/out\\x"},
        StyledJoinCase{"SlashAtTheEnd", "/srv/out/", "/srv/out/x", "/srv/out//x", "/srv/out/\\x"},
        StyledJoinCase{"Root", "/", "/x", "//x", "/\\x"},
        StyledJoinCase{"Backslashes", "D:\\out", "D:\\out\\x", "D:\\out\\x", "D:\\out\\x"},
        StyledJoinCase{"Mixed", "/srv/a\\out", "/srv/a\\out\\x", "/srv/a\\out\\x",
                       "/srv/a\\out\\x"},
        StyledJoinCase{"NoSeparator", "out", "out\\x", "out\\x", "out\\x"},
        StyledJoinCase{"Empty", "", "x", "\\x", "\\x"},
        StyledJoinCase{"TrailByteIsNoBackslash", "/srv/\x93\x5C", "/srv/\x93\x5C/x",
                       "/srv/\x93\x5C/x", "/srv/\x93\x5C\\x"}),
    [](const auto& info) { return info.param.label; });

// Command lines come in UTF-16, where no second unit reads as a separator.
struct Utf16TrimCase {
  const char* label;
  std::u16string path;
  std::u16string trimmed;
};

class Utf16TrimTest : public ::testing::TestWithParam<Utf16TrimCase> {};

TEST_P(Utf16TrimTest, KeepsWhatNamesARoot) {
  EXPECT_EQ(WithoutSeparatorsAtEnd(GetParam().path), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Utf16TrimTest,
    ::testing::Values(Utf16TrimCase{"Empty", u"", u""},
                      Utf16TrimCase{"DriveRoot", u"D:\\", u"D:\\"},
                      Utf16TrimCase{"DriveRootDoubled", u"D:\\\\", u"D:\\"},
                      Utf16TrimCase{"SlashAfterTheDrive", u"D:/", u"D:/"},
                      Utf16TrimCase{"RootOfTheCurrentDrive", u"\\", u"\\"},
                      Utf16TrimCase{"TwoSeparatorsOnly", u"\\\\", u"\\\\"},
                      Utf16TrimCase{"Folder", u"D:\\项目\\\\\\", u"D:\\项目"},
                      Utf16TrimCase{"SlashesAtTheEnd", u"D:\\项目/\\/", u"D:\\项目"},
                      Utf16TrimCase{"UncShareRoot", u"\\\\server\\share\\", u"\\\\server\\share"},
                      Utf16TrimCase{"LongDriveRoot", u"\\\\?\\D:\\", u"\\\\?\\D:\\"},
                      Utf16TrimCase{"NameAfterLeadingSeparators", u"\\\\\\a\\", u"\\\\\\a"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tarnwick
