#include "core/text/text_between_markers.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

constexpr char kStart[] = "GG@<a href=";
constexpr char kEnd[] = "@GG";

struct MarkerCase {
  const char* name;
  Text page;  // fetched bytes; the text is what comes before a zero byte
  Text expected;
  const char* start = kStart;
  const char* end = kEnd;
};

class TextBetweenMarkersTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(TextBetweenMarkersTest, TakesTheTextBetweenFirstStartAndNextEnd) {
  const MarkerCase& c = GetParam();
  EXPECT_EQ(TextBetweenMarkers(PageTextOf(c.page), c.start, c.end), c.expected);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenMarkersTest,
    ::testing::Values(MarkerCase{"TextAround", "推广<p>GG@<a href=http://a.cn/x?y=1@GG</p>尾",
                                 "http://a.cn/x?y=1"},
                      MarkerCase{"NoStartMarker", "<a href=http://a.cn/@GG", ""},
                      MarkerCase{"NoEndMarker", "GG@<a href=http://a.cn/ GG", ""},
                      MarkerCase{"AdjacentMarkers", "xGG@<a href=@GGy", ""},
                      MarkerCase{"TwoStartMarkers", "GG@<a href=aGG@<a href=b@GG", "aGG@<a href=b"},
                      MarkerCase{"EndBeforeStart", "@GG GG@<a href=http://a.cn/", ""},
                      MarkerCase{"EndBeforeAndAfterStart", "@GG GG@<a href=link@GG", "link"},
                      MarkerCase{"CaseMatters", "gg@<a href=link@GG", ""},
                      MarkerCase{"ZeroByteCutsTheLink", "GG@<a href=li\0nk@GG"s, ""},
                      MarkerCase{"MarkersAfterZeroByteUnseen", "a\0GG@<a href=link@GG"s, ""},
                      MarkerCase{"ZeroByteAfterTheLink", "GG@<a href=link@GG\0@GG"s, "link"},
                      // 0x81 0x47 is one character whose second byte is "G": the start
                      // marker must not be found from that byte.
                      MarkerCase{"StartNotAtTrailByte", "\x81GG@<a href=link@GG", ""},
                      // 0x81 0x40 is one character whose second byte is "@": the first end
                      // marker starts after it.
                      MarkerCase{"EndNotAtTrailByte", "GG@<a href=ab\x81@GG@GG", "ab\x81@GG"},
                      MarkerCase{"ChineseLink", "GG@<a href=北京@GG", "北京"},
                      MarkerCase{"QuoteEscapeInMarkers", "<a href=\"http://a.cn/\">推广</a>",
                                 "http://a.cn/", "href=#引号", "#引号>"},
                      MarkerCase{"EscapeOnlyInMarkers", "<a href=#引号x#引号>", "", "href=#引号",
                                 "#引号>"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarnwick
