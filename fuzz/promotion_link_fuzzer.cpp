// Feeds random pages to the promotion link's extraction and check, as a
// tampered server might send them. The input buffer has exactly the
// fuzzer's length, so a read past its end is caught by AddressSanitizer;
// the checks below abort on a broken property.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/text/text_between_markers.h"
#include "ui/promotion_panel.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tarnwick::TextView bytes(reinterpret_cast<const char*>(data), size);
  const tarnwick::TextView page = tarnwick::PageTextOf(bytes);
  Require(page.size() <= bytes.size());
  Require(page.find('\0') == tarnwick::TextView::npos);

  const tarnwick::Text link = tarnwick::TextBetweenMarkers(page, "GG@<a href=", "@GG");
  // The link is a piece of the page, never more.
  Require(link.size() <= page.size());
  Require(link.empty() || page.find(link) != tarnwick::TextView::npos);

  // Whatever the page says, only a plain web address may reach the shell.
  if (tarnwick::IsOpenableWebLink(link)) {
    tarnwick::Text scheme = link.substr(0, link.find(':'));
    for (char& c : scheme) c = static_cast<char>(c | 0x20);
    Require((scheme == "http" || scheme == "https") && link.find("://") == scheme.size());
    for (const char c : link) {
      const auto byte = static_cast<unsigned char>(c);
      Require(byte > 0x20 && byte < 0x7F && c != '"');
    }
  }
  return 0;
}
