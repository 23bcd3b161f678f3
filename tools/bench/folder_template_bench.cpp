// Fills a folder from a folder template with FillFromTemplate on the POSIX
// host, so that a script can time it against `cp -a`. Usage:
// folder_template_bench TEMPLATE TARGET (UTF-8 paths); the exit code is 0
// when the fill was complete.
#include <cstdio>

#include "core/templates/template_fill.h"
#include "host/code_page.h"
#include "host/posix/posix_host.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TEMPLATE TARGET\n", argv[0]);
    return 2;
  }
  tarnwick::PosixHost host;
  const tarnwick::TemplateFillResult result =
      tarnwick::FillFromTemplate(host, tarnwick::Cp936FromUtf8(argv[1]),
                                 tarnwick::Cp936FromUtf8(argv[2]), tarnwick::TemplateFillOptions{});
  if (!result.ok()) std::fprintf(stderr, "fill ended with status %d\n", int(result.status));
  return result.ok() ? 0 : 1;
}
