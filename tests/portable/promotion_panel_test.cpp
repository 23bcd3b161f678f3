// The promotion picture and link fetched from a local HTTP server through
// the real host; browser opens are recorded instead of starting a browser.
#include "ui/promotion_panel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/forwarding_host.h"
#include "tests/support/http_test_server.h"
#include "tests/support/memory_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using namespace std::string_literals;

// A 1 x 1 GIF; it holds zero bytes, which must reach the picture box too.
const Bytes kGif =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00!\xF9\x04\x01\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;"s;

// Each test gets a temporary documents folder, a real host rooted there, a wrapper that records
// browser opens in browserOpens, and an in-memory window. Members are built in declaration order:
// real_ needs documents_ and host_ wraps *real_, so this order must hold.
class PromotionPanelTest : public ::testing::Test {
 protected:
  // The server's base address; the panel adds the /AD/ path itself, as the request lines show.
  static Text ServerOf(const HttpTestServer& server) { return server.Url(""); }
  // An address whose port refuses connections.
  static Text RefusingServer() {
    return "http://127.0.0.1:" + std::to_string(HttpTestServer::RefusedPort());
  }
  // The bytes the panel put into the picture control, empty until a picture arrives.
  const Bytes& Picture() const { return window_.Picture(control_names::kPromotionPicture); }

  testing::TempDir documents_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), documents_.path());
  testing::UserStandInHost host_{*real_};
  MemoryWindow window_;
};

TEST_F(PromotionPanelTest, PictureBytesReachThePictureBox) {
  HttpTestServer server(HttpTestServer::Mode::Answer, HttpTestServer::Response(200, kGif));
  ShowPromotionPicture(window_, host_, ServerOf(server));
  // The picture is fetched with a plain HTTP/1.0 GET of a fixed path.
  EXPECT_EQ(server.LastRequestLine(), "GET /AD/QKVAPROMO.gif HTTP/1.0");
  // The GIF holds zero bytes, so equality shows the body arrived whole, not cut at the first zero.
  EXPECT_EQ(Picture(), kGif);
}

TEST_F(PromotionPanelTest, AnErrorStatusStillDeliversItsBody) {
  HttpTestServer server(HttpTestServer::Mode::Answer,
                        HttpTestServer::Response(404, "<html>没有</html>"));
  // The status is not checked: the 404 page's bytes reach the picture box as they are.
  ShowPromotionPicture(window_, host_, ServerOf(server));
  EXPECT_EQ(Picture(), "<html>没有</html>");
}

TEST_F(PromotionPanelTest, RefusedConnectionLeavesThePictureBlank) {
  // A refused connection sets no picture.
  ShowPromotionPicture(window_, host_, RefusingServer());
  EXPECT_EQ(Picture(), "");
}

TEST_F(PromotionPanelTest, ServerThatNeverAnswersLeavesThePictureBlank) {
  // The call returns even though the server accepts and never answers, and the picture stays
  // blank.
  HttpTestServer server(HttpTestServer::Mode::NeverAnswer, "");
  ShowPromotionPicture(window_, host_, ServerOf(server));
  EXPECT_EQ(Picture(), "");
}

TEST_F(PromotionPanelTest, ClickOpensTheLinkOfThePage) {
  // The link is the text between GG@<a href= and @GG; the HTML around it is ignored.
  HttpTestServer server(
      HttpTestServer::Mode::Answer,
      HttpTestServer::Response(200, "<p>推广 GG@<a href=https://tarnwick.example/?id=7@GG</p>"));
  OpenPromotionLink(host_, host_, ServerOf(server));
  EXPECT_EQ(server.LastRequestLine(), "GET /AD/QKVAPROMO.html HTTP/1.0");
  EXPECT_EQ(host_.browserOpens, std::vector<HostText>{"https://tarnwick.example/?id=7"});
}

struct PageCase {
  const char* name;
  int status;
  Bytes page;
  std::vector<HostText> opened;
};

class PromotionLinkTest : public PromotionPanelTest,
                          public ::testing::WithParamInterface<PageCase> {};

// The status does not decide; what matters is whether a link lies between the markers and whether
// IsOpenableWebLink accepts it.
TEST_P(PromotionLinkTest, OpensOnlyAWebLinkFromThePage) {
  const PageCase& c = GetParam();
  HttpTestServer server(HttpTestServer::Mode::Answer, HttpTestServer::Response(c.status, c.page));
  OpenPromotionLink(host_, host_, ServerOf(server));
  EXPECT_EQ(host_.browserOpens, c.opened);
}

// The page is read only up to its first zero byte, so markers after one go unseen. Program paths,
// file and script URLs, a blank and non-ASCII text each open nothing.
INSTANTIATE_TEST_SUITE_P(
    Pages, PromotionLinkTest,
    ::testing::Values(
        PageCase{"WebLink",
                 200,
                 "x GG@<a href=http://tarnwick.example/a?b=1&c=%E4@GG y",
                 {"http://tarnwick.example/a?b=1&c=%E4"}},
        PageCase{"SecureLink",
                 200,
                 "GG@<a href=https://tarnwick.example/@GG",
                 {"https://tarnwick.example/"}},
        PageCase{"ErrorPageWithLink",
                 500,
                 "GG@<a href=http://tarnwick.example/@GG",
                 {"http://tarnwick.example/"}},
        PageCase{"NoMarkers", 200, "<html>推广</html>", {}},
        PageCase{"EmptyLink", 200, "GG@<a href=@GG", {}},
        PageCase{"LinkAfterZeroByte", 200, "\0GG@<a href=http://tarnwick.example/@GG"s, {}},
        PageCase{"Program", 200, "GG@<a href=C:\\Windows\\System32\\cmd.exe@GG", {}},
        PageCase{"FileUrl", 200, "GG@<a href=file:///C:/Windows/System32/calc.exe@GG", {}},
        PageCase{"Script", 200, "GG@<a href=javascript:alert(1)@GG", {}},
        PageCase{"Blank", 200, "GG@<a href=http://x y@GG", {}},
        PageCase{"ChineseInLink", 200, "GG@<a href=http://tarnwick.example/活动@GG", {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PromotionPanelTest, ClickWithoutServerOpensNothing) {
  // With no page there is no link, so nothing opens.
  OpenPromotionLink(host_, host_, RefusingServer());
  EXPECT_TRUE(host_.browserOpens.empty());
}

TEST(PromotionServer, EnvironmentOverridesTheBuiltInAddress) {
  // A non-empty address wins, while an empty string or null falls back to the built-in server.
  EXPECT_EQ(PromotionServerAddress("http://127.0.0.1:8080"), "http://127.0.0.1:8080");
  EXPECT_EQ(PromotionServerAddress(""), BuiltInPromotionServer());
  EXPECT_EQ(PromotionServerAddress(nullptr), BuiltInPromotionServer());
}

// Runs the continuations of finished background works until none is left
// (or a generous bound passes), as the window's thread does when woken.
void DeliverAll(BackgroundWork& work) {
  // Sleeps 5 ms only when a round delivered nothing. The 30-second bound ends the loop on a stuck
  // work, so the checks that follow fail instead of hanging.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (work.Pending() > 0 && std::chrono::steady_clock::now() < limit) {
    if (work.DeliverFinished() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The window's own events run the panel once it is bound. One body serves
// as picture and page: the link stands before the picture's first zero byte.
TEST_F(PromotionPanelTest, WindowShowsThePictureWhenItArrivesAndOpensTheLinkOnAPress) {
  HttpTestServer server(HttpTestServer::Mode::Answer,
                        HttpTestServer::Response(200, "GG@<a href=http://a.example/@GG" + kGif));
  // Counts calls of the callback given to BackgroundWork.
  std::atomic<int> wakes{0};
  BackgroundWork work([&wakes] { ++wakes; });
  PromotionPanel panel(window_, host_, host_, work, ServerOf(server));
  MainWindowCommands commands(window_, host_);
  commands.Listen();
  // The panel reacts only to window events raised after this binding.
  BindPromotionPanel(commands, panel);

  // Creating the window starts the picture fetch in the background, and the window is laid out at
  // once, before any picture arrives.
  window_.Raise({}, ControlEvent::WindowCreated);
  EXPECT_EQ(window_.Width(), 380) << "prepared without waiting for the picture";
  DeliverAll(work);
  // At least one wake shows that the finished fetch was reported before its result was delivered.
  EXPECT_GE(wakes.load(), 1);
  EXPECT_EQ(Picture(), "GG@<a href=http://a.example/@GG" + kGif);
  EXPECT_TRUE(host_.browserOpens.empty());
  // Each press leads to one open, so two presses give two opens of the same link.
  for (int press = 0; press < 2; ++press) {
    window_.Raise(control_names::kPromotionPicture, ControlEvent::LeftMouseDown);
    DeliverAll(work);
  }
  EXPECT_EQ(host_.browserOpens, (std::vector<HostText>{"http://a.example/", "http://a.example/"}));
}

TEST_F(PromotionPanelTest, PressesDuringAFetchStartNoSecondOne) {
  HttpTestServer server(HttpTestServer::Mode::Answer,
                        HttpTestServer::Response(200, "GG@<a href=http://a.example/@GG"));
  // HeldFetchHost holds every fetch until Release, so the link fetch is still running during the
  // presses.
  testing::HeldFetchHost held(host_);
  BackgroundWork work([] {});
  PromotionPanel panel(window_, held, held, work, ServerOf(server));
  // Three presses while one fetch runs leave a single pending work; later presses are dropped
  // while FetchingLink is true.
  for (int press = 0; press < 3; ++press) panel.StartLink();
  EXPECT_TRUE(panel.FetchingLink());
  EXPECT_EQ(work.Pending(), 1);
  held.Release();
  DeliverAll(work);
  // Only one fetch reached the host, and the flag clears once its result is delivered.
  EXPECT_EQ(held.fetches.load(), 1);
  EXPECT_FALSE(panel.FetchingLink());
  EXPECT_EQ(host_.browserOpens, (std::vector<HostText>{"http://a.example/"}));
}

TEST_F(PromotionPanelTest, ResultsArrivingAfterTheOwnerIsGoneGoNowhere) {
  HttpTestServer server(HttpTestServer::Mode::Answer, HttpTestServer::Response(200, kGif));
  testing::HeldFetchHost held(host_);
  std::atomic<int> wakes{0};
  {
    // The panel and its BackgroundWork are destroyed at the end of this block, while the held
    // fetch still runs.
    BackgroundWork work([&wakes] { ++wakes; });
    PromotionPanel panel(window_, held, held, work, ServerOf(server));
    panel.StartPicture();
  }  // the window closes while the fetch runs
  held.Release();
  while (held.ended.load() == 0) std::this_thread::yield();
  // The fetch has ended; a late result gets 500 ms more to show up as a wake or a picture.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Neither may happen once the owner is gone.
  EXPECT_EQ(wakes.load(), 0);
  EXPECT_EQ(Picture(), "");
}

struct LinkCase {
  const char* name;
  Text link;
  bool openable;
};

class OpenableWebLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(OpenableWebLinkTest, AcceptsOnlyPlainWebUrls) {
  // An accepted link has an http or https scheme in any case and a host. It holds only printable
  // ASCII with no blank, quote, backslash, angle bracket or caret, and each % must start an escape
  // of two hex digits.
  EXPECT_EQ(IsOpenableWebLink(GetParam().link), GetParam().openable);
}

INSTANTIATE_TEST_SUITE_P(
    Links, OpenableWebLinkTest,
    ::testing::Values(LinkCase{"Http", "http://tarnwick.example/promo.html", true},
                      LinkCase{"Https", "https://tarnwick.example:8443/a/b?c=d&e=f#g", true},
                      LinkCase{"SchemeInCapitals", "HTTP://tarnwick.example/", true},
                      LinkCase{"PercentEscapes", "http://tarnwick.example/%E6%B4%BB", true},
                      LinkCase{"Ipv6Host", "http://[::1]:8080/", true},
                      LinkCase{"Empty", "", false}, LinkCase{"SchemeOnly", "http://", false},
                      LinkCase{"NoHost", "http:///etc/passwd", false},
                      LinkCase{"WindowsPath", "C:\\Windows\\System32\\cmd.exe", false},
                      LinkCase{"UncPath", "\\\\server\\share\\setup.exe", false},
                      LinkCase{"FileUrl", "file:///C:/Windows/System32/cmd.exe", false},
                      LinkCase{"JavaScript", "javascript:alert(1)", false},
                      LinkCase{"OtherScheme", "ms-settings:", false},
                      LinkCase{"LeadingBlank", " http://tarnwick.example/", false},
                      LinkCase{"Blank", "http://x y", false},
                      LinkCase{"Quote", "http://x/\" --user-data-dir=C:\\", false},
                      LinkCase{"Backslash", "http://x\\..\\..\\cmd.exe", false},
                      LinkCase{"ControlCharacter", "http://x/\r\ncalc", false},
                      LinkCase{"Tab", "http://x/\t", false},
                      LinkCase{"Delete", "http://x/\x7F", false},
                      LinkCase{"NonAscii", "http://x/活动", false},
                      LinkCase{"BrokenEscape", "http://x/%../../calc.exe", false},
                      LinkCase{"EscapeCutShort", "http://x/%4", false},
                      LinkCase{"AngleBrackets", "http://x/<script>", false},
                      LinkCase{"Caret", "http://x/^&calc", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarnwick
