#include "core/text/path.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

constexpr std::size_t kNone = Text::npos;

// "擻" is 93 5C and "\x95\x5C" another character: their second byte is the
// byte of "\", which never separates.
struct PathCase {
  const char* label;
  Text path;
  Text root;
  Text normalised;
  Text parent;
  Text components;  // of the part after the root, joined by "|"
  std::size_t lastSeparator;
  Text joined;  // "x" inside the path
};

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, IsTakenApartAtItsSeparators) {
  const PathCase& c = GetParam();
  EXPECT_EQ(c.path.substr(0, RootLengthOf(c.path)), c.root);
  EXPECT_EQ(Normalised(c.path), c.normalised);
  EXPECT_EQ(ParentOf(c.path), c.parent);
  Text components;
  bool first = true;
  for (const TextView component : ComponentsOf(TextView(c.path).substr(c.root.size()))) {
    if (!first) components += '|';
    components.append(component);
    first = false;
  }
  EXPECT_EQ(components, c.components);
  EXPECT_EQ(LastSeparatorOf(c.path), c.lastSeparator);
  EXPECT_EQ(Joined(c.path, "x"), c.joined);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathTest,
    ::testing::Values(
        PathCase{"Empty", "", "", "", "", "", kNone, "x"},
        PathCase{"Relative", "a\\b", "", "a\\b", "a", "a|b", 1, "a\\b\\x"},
        PathCase{"DotDotAboveARelativeStart", "..\\a\\..\\..", "", "", "..\\a\\..", "..|a|..|..", 7,
                 "..\\a\\..\\..\\x"},
        PathCase{"DriveLikeNameStaysRelative", "D.\\..\\a:.\\b", "", ".\\a:.\\b", "D.\\..\\a:.",
                 "D.|..|a:.|b", 9, "D.\\..\\a:.\\b\\x"},
        PathCase{"DriveLikeNameAfterDot", ".\\a:b", "", ".\\a:b", ".", ".|a:b", 1, ".\\a:b\\x"},
        PathCase{"DriveRoot", "D:\\", "D:\\", "D:\\", "D:\\", "", 2, "D:\\x"},
        PathCase{"TrailingSeparators", "D:\\项目\\模板\\\\", "D:\\", "D:\\项目\\模板", "D:\\项目",
                 "项目|模板||", 13, "D:\\项目\\模板\\\\x"},
        PathCase{"DotsAtAndAboveTheRoot", "D:\\.\\..\\a\\.\\b\\..", "D:\\", "D:\\a",
                 "D:\\.\\..\\a\\.\\b", ".|..|a|.|b|..", 13, "D:\\.\\..\\a\\.\\b\\..\\x"},
        PathCase{"DriveRelative", "D:项目\\..\\..\\a", "D:", "D:a", "D:项目\\..\\..",
                 "项目|..|..|a", 12, "D:项目\\..\\..\\a\\x"},
        PathCase{"BareDrive", "D:", "D:", "D:", "D:", "", kNone, "D:\\x"},
        PathCase{"RootOfTheCurrentDrive", "\\项目\\..\\..", "\\", "\\", "\\项目\\..", "项目|..|..",
                 8, "\\项目\\..\\..\\x"},
        PathCase{"Unc", "\\\\server\\share\\a\\..\\..\\b", "\\\\server\\share\\",
                 "\\\\server\\share\\b", "\\\\server\\share\\a\\..\\..", "a|..|..|b", 22,
                 "\\\\server\\share\\a\\..\\..\\b\\x"},
        PathCase{"UncShareOnly", "\\\\server\\share", "\\\\server\\share", "\\\\server\\share",
                 "\\\\server\\share", "", 8, "\\\\server\\share\\x"},
        PathCase{"LongDrive", "\\\\?\\D:\\a\\..\\..", "\\\\?\\D:\\", "\\\\?\\D:\\",
                 "\\\\?\\D:\\a\\..", "a|..|..", 11, "\\\\?\\D:\\a\\..\\..\\x"},
        PathCase{"LongUnc", "\\\\?\\UNC\\server\\share\\..\\a", "\\\\?\\UNC\\server\\share\\",
                 "\\\\?\\UNC\\server\\share\\a", "\\\\?\\UNC\\server\\share\\..", "..|a", 23,
                 "\\\\?\\UNC\\server\\share\\..\\a\\x"},
        PathCase{"SlashesKeptAsWritten", "D:/项目//./a/", "D:/", "D:/项目/a", "D:/项目//.",
                 "项目||.|a|", 12, "D:/项目//./a/x"},
        PathCase{"TrailByteIsNoSeparator", "D:\\\x93\x5C\\\x95\x5C", "D:\\",
                 "D:\\\x93\x5C\\\x95\x5C", "D:\\\x93\x5C", "\x93\x5C|\x95\x5C", 5,
                 "D:\\\x93\x5C\\\x95\x5C\\x"},
        PathCase{"TrailByteBeforeDotDot", "D:\\\x93\x5C\\..", "D:\\", "D:\\", "D:\\\x93\x5C",
                 "\x93\x5C|..", 5, "D:\\\x93\x5C\\..\\x"},
        PathCase{"TrailByteNameAfterUncShare", "\\\\\x93\x5C\\\x95\x5C\\a",
                 "\\\\\x93\x5C\\\x95\x5C\\", "\\\\\x93\x5C\\\x95\x5C\\a",
                 "\\\\\x93\x5C\\\x95\x5C\\", "a", 7, "\\\\\x93\x5C\\\x95\x5C\\a\\x"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tarnwick
