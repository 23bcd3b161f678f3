// The promotion picture of the settings panel and the link behind it, both
// fetched from the maker's web server: the picture once at start-up, the
// page with the link on every press of the left mouse button.
#pragma once

#include "host/http_host.h"
#include "host/shell_host.h"
#include "ui/background_work.h"
#include "ui/control_model.h"
#include "ui/window_commands.h"

namespace tarnwick {

inline constexpr char kPromotionPicturePath[] = "/AD/QKVAPROMO.gif";
inline constexpr char kPromotionPagePath[] = "/AD/QKVAPROMO.html";
inline constexpr char kPromotionLinkStart[] = "GG@<a href=";
inline constexpr char kPromotionLinkEnd[] = "@GG";

// The promotion server this build was made for ("http://host[:port]", no
// trailing slash).
Text BuiltInPromotionServer();

// The server to use: `override` (the TARNWICK_PROMOTION_SERVER environment
// variable, for tests against a local server) when it is given and not
// empty, otherwise the built-in one.
Text PromotionServerAddress(const char* override);

// Fetches the picture and puts its bytes into the picture box; a failed
// fetch or bytes that are no image leave the box blank.
void ShowPromotionPicture(ControlModel& window, HttpHost& host, TextView serverAddress);

// Fetches the page and opens the link it carries, when that is a web link
// (see IsOpenableWebLink); anything else opens nothing.
void OpenPromotionLink(HttpHost& http, ShellHost& shell, TextView serverAddress);
// Opens the link a fetched page carries, when that is a web link.
void OpenLinkOfPage(ShellHost& host, const Bytes& page);

// True for an "http://" or "https://" URL with a host, made only of the
// characters a URL may hold unescaped (and "%" followed by two hex
// digits): no blank, quote, backslash, control or non-ASCII byte that could
// make the shell's "open" run a program or pass arguments to the browser.
bool IsOpenableWebLink(TextView link);

// The panel as the window runs it: both fetches run in the background, so
// neither start-up nor a press on the picture waits for the network. The
// picture is shown when it arrives; the link opens when the page arrives.
// A press while a page is being fetched starts no second fetch.
class PromotionPanel {
 public:
  // `http` must be usable from a worker thread, and outlive the fetches'
  // threads (the program's host does).
  PromotionPanel(ControlModel& window, HttpHost& http, ShellHost& shell, BackgroundWork& work,
                 Text serverAddress);

  void StartPicture();
  void StartLink();
  bool FetchingLink() const { return fetchingLink_; }

 private:
  ControlModel& window_;
  HttpHost& http_;
  ShellHost& shell_;
  BackgroundWork& work_;
  Text serverAddress_;
  bool fetchingLink_ = false;
};

// Makes the window start the picture's fetch when it is prepared, and the
// link's on every left-button press on the picture box.
void BindPromotionPanel(MainWindowCommands& commands, PromotionPanel& panel);

}  // namespace tarnwick
