// The real window with its promotion panel bound as the program binds it,
// while the promotion server accepts every connection and never answers.
// The fetches go through the real host to that server; their results are
// held until the test lets them go, so every check is one of order: the
// window is shown and answers while a fetch is still out, a press during a
// fetch starts no second one, and closing during a fetch ends cleanly.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/support/forwarding_host.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"
#include "tests/support/window_messages.h"
#include "ui/promotion_panel.h"
#include "ui/win32/main_window_program.h"
#include "ui/win32/picture_box.h"

namespace tarnwick {
namespace {

using namespace control_names;
using testing::HttpTestServer;
using testing::PumpMessages;
using testing::PumpUntil;

class WindowPromotionTest : public ::testing::Test {
 protected:
  ~WindowPromotionTest() override {
    held_.Release();
    panel_.reset();
    program_.reset();
    // The workers own what they use, but this host and server are the
    // test's: let every fetch end before they go.
    PumpUntil([this] { return held_.ended.load() == held_.fetches.load(); });
  }

  void Start() {
    program_.emplace(held_);
    panel_.emplace(program_->Window(), held_, held_, program_->Background(), server_.Url(""));
    BindPromotionPanel(program_->Commands(), *panel_);
    program_->Start(SW_SHOWNOACTIVATE);
  }
  Win32Window& Window() { return program_->Window(); }
  HWND Control(TextView name) { return Window().ControlHandle(name); }
  void PressPicture() {
    SendMessageW(Control(kPromotionPicture), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(Control(kPromotionPicture), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  void TogglePanel() { SendMessageW(Control(kSettingsPanelButton), BM_CLICK, 0, 0); }
  int RequestsFor(const std::string& path) const {
    const std::vector<std::string> lines = server_.RequestLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("GET " + path + " ") == 0;
    }));
  }
  // The window painted itself: after an update nothing is left to paint.
  bool FullyPainted() {
    UpdateWindow(Window().Handle());
    return GetUpdateRect(Window().Handle(), nullptr, FALSE) == FALSE;
  }

  HttpTestServer server_{HttpTestServer::Mode::NeverAnswer, ""};
  testing::TempDir documents_;
  std::unique_ptr<HostServices> real_ = testing::MakeTestHost(documents_.path(), documents_.path());
  testing::UserStandInHost user_{*real_};
  testing::HeldFetchHost held_{user_};
  std::optional<MainWindowProgram> program_;
  std::optional<PromotionPanel> panel_;
};

TEST_F(WindowPromotionTest, WindowIsShownAndAnswersWhileThePictureIsStillBeingFetched) {
  Start();
  EXPECT_TRUE(IsWindowVisible(Window().Handle()));
  EXPECT_EQ(held_.ended.load(), 0) << "the start waited for the picture";
  // Besides the picture, the name line's check of the file system runs in
  // the background; it ends on its own.
  ASSERT_TRUE(PumpUntil([this] { return !program_->Commands().NameLineState().Checking(); }));
  EXPECT_EQ(program_->Background().Pending(), 1);
  ASSERT_TRUE(PumpUntil([this] { return RequestsFor(kPromotionPicturePath) == 1; }))
      << "the picture was not asked for";

  TogglePanel();
  EXPECT_EQ(Window().Width(), 1000);
  EXPECT_TRUE(FullyPainted());
  TogglePanel();
  EXPECT_EQ(Window().Width(), 380);
  EXPECT_EQ(held_.ended.load(), 0) << "still out while the window answered";

  held_.Release();
  ASSERT_TRUE(PumpUntil([this] { return program_->Background().Pending() == 0; }));
  EXPECT_EQ(PictureBoxStateOf(Control(kPromotionPicture)).frameCount, 0u)
      << "a server that never answers leaves the picture blank";
  EXPECT_EQ(Window().Width(), 380);
}

TEST_F(WindowPromotionTest, PressesWhileThePageHangsStartOneFetchAndTheWindowAnswers) {
  Start();
  PressPicture();
  EXPECT_TRUE(panel_->FetchingLink());
  PressPicture();
  PressPicture();
  ASSERT_TRUE(PumpUntil([this] { return RequestsFor(kPromotionPagePath) >= 1; }));
  TogglePanel();
  EXPECT_EQ(Window().Width(), 1000);
  EXPECT_TRUE(FullyPainted());

  held_.Release();
  ASSERT_TRUE(PumpUntil([this] { return program_->Background().Pending() == 0; }));
  EXPECT_FALSE(panel_->FetchingLink());
  EXPECT_EQ(held_.fetches.load(), 2) << "the picture and one page";
  EXPECT_EQ(RequestsFor(kPromotionPagePath), 1);
  EXPECT_TRUE(user_.browserOpens.empty()) << "no page, no link";

  PressPicture();
  EXPECT_TRUE(panel_->FetchingLink()) << "a press after the fetch ended starts a new one";
}

TEST_F(WindowPromotionTest, ClosingWhileFetchesRunEndsCleanly) {
  Start();
  PressPicture();
  ASSERT_TRUE(PumpUntil([this] { return RequestsFor(kPromotionPagePath) == 1; }));
  SendMessageW(Window().Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(Window().IsDestroyed());
  panel_.reset();
  program_.reset();

  held_.Release();
  ASSERT_TRUE(PumpUntil([this] { return held_.ended.load() == 2; }));
  PumpMessages();
  EXPECT_TRUE(user_.browserOpens.empty());
  EXPECT_TRUE(real_->FileExists(documents_.Join("QKVA.ini"))) << "the settings were stored";
}

}  // namespace
}  // namespace tarnwick
