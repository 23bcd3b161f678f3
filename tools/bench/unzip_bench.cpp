// Extracts one archive with UnzipTo on the POSIX host, so that a script can
// time it against other extractors. Usage: unzip_bench ARCHIVE TARGET
// (UTF-8 paths); the exit code is 0 when UnzipTo returned 1.
#include <cstdio>

#include "host/code_page.h"
#include "host/posix/posix_host.h"
#include "tests/support/unzip_to.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ARCHIVE TARGET\n", argv[0]);
    return 2;
  }
  tarnwick::PosixHost host;
  const int result =
      tarnwick::UnzipTo(host, tarnwick::Cp936FromUtf8(argv[1]), tarnwick::Cp936FromUtf8(argv[2]));
  if (result != 1) std::fprintf(stderr, "UnzipTo returned %d\n", result);
  return result == 1 ? 0 : 1;
}
