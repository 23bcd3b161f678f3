/*
 * Checks how EntryPathOf turns a stored entry name into a relative path with backslash separators,
 * or refuses it. Each case gives the stored bytes and whether they are UTF-8; names that are not
 * UTF-8 are read as code page 936. Accepted cases also check the relative path and whether the
 * name marked a folder, while refused ones expect no path at all.
 */
#include "core/zip/zip_entry_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct NameCase {
  const char* label;
  std::string stored;
  bool utf8;
  std::optional<Text> expected;  // nothing: refused
  // Defaults to false, so only folder cases have to set it.
  bool endsWithSeparator = false;
};

class EntryPathOfTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(EntryPathOfTest, ConfinesOrRefuses) {
  const NameCase& c = GetParam();
  const std::optional<EntryPath> path = EntryPathOf(c.stored, c.utf8);
  // ASSERT stops the test on a mismatch, so the path is never read when it is empty.
  ASSERT_EQ(path.has_value(), c.expected.has_value());
  if (!path) return;
  EXPECT_EQ(path->relative, *c.expected);
  EXPECT_EQ(path->endsWithSeparator, c.endsWithSeparator);
}

// Separators inside a two-byte character stay as they are, and so does the UTF-8 fullwidth
// solidus. Dots and device names embedded in longer components are accepted, and a single trailing
// slash marks a folder and is dropped from the path.
INSTANTIATE_TEST_SUITE_P(
    Accepted, EntryPathOfTest,
    ::testing::Values(
        NameCase{"Plain", "a.txt", false, "a.txt"},
        NameCase{"SlashesBecomeBackslashes", "a/b/c.txt", false, "a\\b\\c.txt"},
        NameCase{"BackslashesStay", "a\\b", false, "a\\b"},
        NameCase{"Directory", "01-甲供资料/01现场照片/", false, "01-甲供资料\\01现场照片", true},
        // 0x95 0x5C is one character whose second byte is a backslash.
        NameCase{"TrailByteBackslashIsNoSeparator", "\x95\x5C/x", false, "\x95\x5C\\x"},
        NameCase{"TrailBytePipeIsNoPipe", "\x81\x7C.txt", false, "\x81\x7C.txt"},
        NameCase{"DotsInside", "a..b/.hidden", false, "a..b\\.hidden"},
        NameCase{"DeviceNameInsideAWord", "console/com10.txt", false, "console\\com10.txt"},
        NameCase{"Utf8Chinese", Utf8(u8"中文/说明.txt"), true, "中文\\说明.txt"},
        NameCase{"Utf8Ascii", "plain.txt", true, "plain.txt"},
        NameCase{"Utf8FullwidthSolidusStaysACharacter", Utf8(u8"a\uFF0Fb"), true, "a／b"}),
    [](const auto& info) { return info.param.label; });

// Refused are names that climb out of or ignore the target, and components ending in a dot or
// space. Device names, with or without an extension, are refused in any case. So are wildcards,
// control bytes, malformed code page 936 bytes, and UTF-8 with no code page 936 form.
INSTANTIATE_TEST_SUITE_P(
    Refused, EntryPathOfTest,
    ::testing::Values(NameCase{"Empty", "", false, std::nullopt},
                      NameCase{"OnlySeparator", "/", false, std::nullopt},
                      NameCase{"ParentWithSlash", "../x", false, std::nullopt},
                      NameCase{"ParentWithBackslash", "..\\x", false, std::nullopt},
                      NameCase{"ParentInside", "a/../../x", false, std::nullopt},
                      NameCase{"ParentAtEnd", "a/..", false, std::nullopt},
                      NameCase{"CurrentFolder", "./x", false, std::nullopt},
                      NameCase{"CurrentFolderInside", "a/./x", false, std::nullopt},
                      NameCase{"EmptyComponent", "a//x", false, std::nullopt},
                      NameCase{"TwoTrailingSlashes", "a//", false, std::nullopt},
                      NameCase{"RootSlash", "/etc/x", false, std::nullopt},
                      NameCase{"RootBackslash", "\\x", false, std::nullopt},
                      NameCase{"UncBackslashes", "\\\\server\\share\\x", false, std::nullopt},
                      NameCase{"UncSlashes", "//server/share/x", false, std::nullopt},
                      NameCase{"DriveAbsolute", "C:/x", false, std::nullopt},
                      NameCase{"DriveRelative", "C:x", false, std::nullopt},
                      NameCase{"AlternateDataStream", "a.txt:hidden", false, std::nullopt},
                      NameCase{"TrailingDot", "a./x", false, std::nullopt},
                      NameCase{"TrailingSpace", "a /x", false, std::nullopt},
                      NameCase{"DotSpaceDot", ". .", false, std::nullopt},
                      NameCase{"ThreeDots", ".../x", false, std::nullopt},
                      NameCase{"DeviceName", "CON", false, std::nullopt},
                      NameCase{"DeviceNameWithExtension", "sub/nul.txt", false, std::nullopt},
                      NameCase{"DeviceNameLowerCase", "com1", false, std::nullopt},
                      NameCase{"DeviceNameBeforeSpace", "lpt9 .log", false, std::nullopt},
                      NameCase{"Wildcard", "a*.txt", false, std::nullopt},
                      NameCase{"ControlCharacter", "a\x01.txt", false, std::nullopt},
                      NameCase{"EmbeddedNul", std::string("a\0b", 3), false, std::nullopt},
                      // 0x80 is a character of its own to the system converter but a lead
                      // byte to the program: "\x80/.." would hide a separator.
                      NameCase{"ByteThatIsNoLead", "\x80/../x", false, std::nullopt},
                      NameCase{"ByteFF", "\xFF.txt", false, std::nullopt},
                      NameCase{"CutCharacter", "a\xB1", false, std::nullopt},
                      NameCase{"BadTrailByte", "\xB1\x2F..", false, std::nullopt},
                      NameCase{"Utf8ParentHidden", Utf8(u8"中/../../x"), true, std::nullopt},
                      NameCase{"Utf8WithoutCodePage936Form", Utf8(u8"😀.txt"), true, std::nullopt},
                      NameCase{"Utf8LookAlikeIsNoMatch", Utf8(u8"COM¹"), true, std::nullopt},
                      NameCase{"Utf8LookAlikeInPlainName", Utf8(u8"x¹.txt"), true, std::nullopt},
                      NameCase{"Utf8Malformed", "\xC0\xAF..", true, std::nullopt}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tarnwick
