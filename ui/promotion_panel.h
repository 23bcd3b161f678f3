// The promotion picture of the settings panel and the link behind it, both
// fetched from the maker's web server: the picture once at start-up, the
// page with the link on every press of the left mouse button.
#pragma once

#include "host/host_services.h"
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
void ShowPromotionPicture(ControlModel& window, HostServices& host, TextView serverAddress);

// Fetches the page and opens the link it carries, when that is a web link
// (see IsOpenableWebLink); anything else opens nothing.
void OpenPromotionLink(HostServices& host, TextView serverAddress);

// True for an "http://" or "https://" URL with a host, made only of the
// characters a URL may hold unescaped (and "%" followed by two hex
// digits): no blank, quote, backslash, control or non-ASCII byte that could
// make the shell's "open" run a program or pass arguments to the browser.
bool IsOpenableWebLink(TextView link);

// Makes the window show the picture when it is prepared, and open the link
// on every left-button press on the picture box.
void BindPromotionPanel(MainWindowCommands& commands, ControlModel& window, HostServices& host,
                        const Text& serverAddress);

}  // namespace tarnwick
