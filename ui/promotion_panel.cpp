/*
 * Fetches a promotion picture and a page from a server and opens the web link the page carries,
 * either at once or in the background through PromotionPanel. Each URL is the server address with
 * a fixed path appended. The link is cut out between two markers and goes to the shell only when
 * IsOpenableWebLink accepts it.
 */
#include "ui/promotion_panel.h"

#include "core/text/text_between_markers.h"
#include "ui/main_window_description.h"

#ifndef TARNWICK_PROMOTION_SERVER
#define TARNWICK_PROMOTION_SERVER "http://promo.tarnwick.invalid"
#endif

namespace tarnwick {
namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Unreserved and reserved characters of a URL, "%" aside.
bool IsUrlCharacter(char c) {
  static constexpr TextView kMarks = "-._~:/?#[]@!$&'()*+,;=";
  return IsAsciiLetterOrDigit(c) || kMarks.find(c) != TextView::npos;
}

// Only the text side is lowered, so `prefix` must be given in lowercase ASCII; a text shorter than
// the prefix never matches.
bool StartsWithIgnoringCase(TextView text, TextView prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

Text BuiltInPromotionServer() { return TARNWICK_PROMOTION_SERVER; }

Text PromotionServerAddress(const char* override) {
  return override != nullptr && *override != '\0' ? Text(override) : BuiltInPromotionServer();
}

void ShowPromotionPicture(ControlModel& window, HttpHost& host, TextView serverAddress) {
  const Bytes picture = host.HttpGet(Text(serverAddress) + kPromotionPicturePath);
  window.SetPicture(control_names::kPromotionPicture, picture);
}

void OpenPromotionLink(HttpHost& http, ShellHost& shell, TextView serverAddress) {
  OpenLinkOfPage(shell, http.HttpGet(Text(serverAddress) + kPromotionPagePath));
}

void OpenLinkOfPage(ShellHost& host, const Bytes& page) {
  const Text link = TextBetweenMarkers(PageTextOf(page), kPromotionLinkStart, kPromotionLinkEnd);
  // Only a link that passes the check reaches the browser; any other text is dropped without a
  // message.
  if (IsOpenableWebLink(link)) host.OpenInBrowser(link);
}

bool IsOpenableWebLink(TextView link) {
  std::size_t rest = 0;
  if (StartsWithIgnoringCase(link, "http://")) {
    rest = 7;
  } else if (StartsWithIgnoringCase(link, "https://")) {
    rest = 8;
  } else {
    return false;
  }
  // The host begins with a letter, a digit or an IPv6 literal's bracket.
  if (rest == link.size() || !(IsAsciiLetterOrDigit(link[rest]) || link[rest] == '[')) {
    return false;
  }
  for (std::size_t i = rest; i < link.size(); ++i) {
    if (link[i] == '%') {
      if (i + 2 >= link.size() || !IsHexDigit(link[i + 1]) || !IsHexDigit(link[i + 2])) {
        return false;
      }
      i += 2;
    } else if (!IsUrlCharacter(link[i])) {
      return false;
    }
  }
  return true;
}

PromotionPanel::PromotionPanel(ControlModel& window, HttpHost& http, ShellHost& shell,
                               BackgroundWork& work, Text serverAddress)
    : window_(window),
      http_(http),
      shell_(shell),
      work_(work),
      serverAddress_(std::move(serverAddress)) {}

void PromotionPanel::StartPicture() {
  // Only the host pointer and the finished URL go to the background step, so it reads no panel
  // member; the result step uses `this` to fill the picture box.
  HttpHost* host = &http_;
  work_.Run(
      [host, url = serverAddress_ + kPromotionPicturePath] { return host->HttpGet(url); },
      [this](Bytes picture) { window_.SetPicture(control_names::kPromotionPicture, picture); });
}

void PromotionPanel::StartLink() {
  // A press while the page is still being fetched is ignored; the flag clears in the result step,
  // before the link opens.
  if (fetchingLink_) return;
  fetchingLink_ = true;
  HttpHost* host = &http_;
  work_.Run([host, url = serverAddress_ + kPromotionPagePath] { return host->HttpGet(url); },
            [this](Bytes page) {
              fetchingLink_ = false;
              OpenLinkOfPage(shell_, page);
            });
}

void BindPromotionPanel(MainWindowCommands& commands, PromotionPanel& panel) {
  commands.SetPromotionPictureStep([&panel] { panel.StartPicture(); });
  commands.SetHandler(Command::OpenPromotionLink, [&panel] { panel.StartLink(); });
}

}  // namespace tarnwick
