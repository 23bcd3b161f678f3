// The POSIX host's Linux paths: the conversion from and back to host paths,
// and that neither form passes for the other.
#include "host/posix/native_path.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "core/text/text.h"

namespace tarnwick {
namespace {

static_assert(!std::is_convertible_v<HostText, NativePath>);
static_assert(!std::is_convertible_v<NativePath, HostText>);
static_assert(!std::is_constructible_v<HostText, NativePath>);
static_assert(!std::is_assignable_v<HostText&, NativePath>);
static_assert(!std::is_assignable_v<NativePath&, HostText>);
static_assert(!std::is_convertible_v<Text, NativePath>);
static_assert(!std::is_convertible_v<NativePath, Text>);

struct ConversionCase {
  const char* what;
  HostText host;
  const char8_t* utf8;
};

TEST(NativePathTest, HostPathsBecomeUtf8WithSlashes) {
  const ConversionCase cases[] = {
      {"ASCII", "/tmp/a\\b", u8"/tmp/a/b"},
      {"Chinese names", "/tmp\\北京\\项目.txt", u8"/tmp/北京/项目.txt"},
      // 乗 is 0x81 0x5C: its second byte is no separator.
      {"a second byte of 0x5C", "/tmp\\乗\\x", u8"/tmp/乗/x"},
      {"empty", "", u8""},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NativePathOf(c.host).utf8, reinterpret_cast<const char*>(c.utf8));
  }
}

TEST(NativePathTest, BackToHostPathsKeepingSlashes) {
  bool lossless = false;
  EXPECT_EQ(HostTextOf(NativePathOf("/tmp\\乗\\项目"), &lossless), "/tmp/乗/项目");
  EXPECT_TRUE(lossless);
  // U+1F600 has no code page 936 form.
  EXPECT_EQ(HostTextOf(NativePath("/tmp/\xF0\x9F\x98\x80"), &lossless), "/tmp/?");
  EXPECT_FALSE(lossless);
}

}  // namespace
}  // namespace tarnwick
