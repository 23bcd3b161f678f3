// Restores the main window's stored controls from one settings file and prints the time the
// restore took. Run once per file (settings_bench.sh), so that the peak
// memory the system reports for the process is that of one restore.
#include <chrono>
#include <cstdio>

#include "host/posix/posix_host.h"
#include "settings/control_states.h"
#include "settings/control_values.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_bench FILE\n");
    return 2;
  }
  tarnwick::PosixHost host;
  tarnwick::ControlValues window;
  const auto start = std::chrono::steady_clock::now();
  const tarnwick::SettingsRestoreResult result =
      tarnwick::RestoreSettingsFrom(host, host, window, argv[1]);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%.1f ms %s, %d clients\n",
              std::chrono::duration<double, std::milli>(elapsed).count(),
              result.Usable() ? "read" : "not read (too large)",
              window.ItemCount(tarnwick::control_names::kClientBox));
  return 0;
}
