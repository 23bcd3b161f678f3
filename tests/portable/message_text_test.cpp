/*
 * Checks that ShortenedPath leaves short paths whole. It also checks that a long path is trimmed
 * to a character budget, keeping its start and its last folder around "...". The trim must never
 * split a multibyte character. WrappedForMessage is checked to break only unbroken runs longer
 * than the width.
 */
#include "core/text/message_text.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(ShortenedPath, ShortPathsStayWhole) {
  EXPECT_EQ(ShortenedPath("D:\\项目\\2304BJ北京某项目"), "D:\\项目\\2304BJ北京某项目");
}

TEST(ShortenedPath, LongPathKeepsStartAndLastFolder) {
  const Text path = "D:\\Projects\\" + Text(200, 'x') + "\\2304BJ北京某项目";
  const Text shortened = ShortenedPath(path, 40);
  EXPECT_TRUE(shortened.starts_with("D:\\Projects")) << shortened;
  EXPECT_TRUE(shortened.ends_with("\\2304BJ北京某项目")) << shortened;
  EXPECT_NE(shortened.find("..."), Text::npos);
  std::size_t characters = 0;
  ForEachCharacter(shortened, [&](std::size_t, std::size_t) { ++characters; });
  EXPECT_LE(characters, 40u);
}

TEST(ShortenedPath, NeverCutsACharacterInTwo) {
  Text path = "D:\\";
  for (int i = 0; i < 60; ++i) path += "项目";
  const Text shortened = ShortenedPath(path, 30);
  bool whole = true;
  ForEachCharacter(shortened, [&](std::size_t index, std::size_t length) {
    // ForEachCharacter reports each character's start and byte length. A one-byte piece at or
    // above 0x80 can only be half of a split character, so it counts as a cut.
    if (length == 1 && static_cast<unsigned char>(shortened[index]) >= 0x80) whole = false;
  });
  EXPECT_TRUE(whole);
  EXPECT_TRUE(shortened.ends_with("项目"));
}

TEST(WrappedForMessage, BreaksOnlyLongUnbrokenRuns) {
  EXPECT_EQ(WrappedForMessage("短句 短句", 4), "短句 短句");
  // Ten letters at width 4 break into runs of 4, 4 and 2 letters.
  EXPECT_EQ(WrappedForMessage("abcdefghij", 4), "abcd\nefgh\nij");
  EXPECT_EQ(WrappedForMessage("项目项目项目", 4), "项目项目项目");
  EXPECT_EQ(WrappedForMessage("项目abcdefgh", 4), "项目abcd\nefgh");
  EXPECT_EQ(WrappedForMessage("abcd\nefgh", 4), "abcd\nefgh");
}

}  // namespace
}  // namespace tarnwick
