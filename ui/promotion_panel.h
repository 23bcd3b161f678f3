// The promotion picture of the settings panel and the link behind it, both
// fetched from the maker's web server: the picture once at start-up, the
// page with the link on every press of the left mouse button.
#pragma once

#include "host/host_services.h"
#include "ui/control_model.h"

namespace tarnwick {

inline constexpr char kPromotionPicturePath[] = "/AD/QKVAPROMO.gif";
inline constexpr char kPromotionPagePath[] = "/AD/QKVAPROMO.html";
inline constexpr char kPromotionLinkStart[] = "GG@<a href=";
inline constexpr char kPromotionLinkEnd[] = "@GG";

// The promotion server this build was made for ("http://host[:port]", no
// trailing slash).
Text BuiltInPromotionServer();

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

}  // namespace tarnwick
