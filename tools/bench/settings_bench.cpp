// Restores the main window from one settings file and prints the time the
// restore took. Run once per file (settings_bench.sh), so that the peak
// memory the system reports for the process is that of one restore.
#include <chrono>
#include <cstdio>

#include "host/posix/posix_host.h"
#include "settings/control_states.h"
#include "ui/main_window_description.h"
#include "ui/memory_window.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_bench FILE\n");
    return 2;
  }
  tarnwick::PosixHost host;
  tarnwick::MemoryWindow window(tarnwick::MainWindowDescription(), {2023, 4, 1});
  const auto start = std::chrono::steady_clock::now();
  const tarnwick::SettingsRestoreResult result = tarnwick::RestoreSettingsFrom(host, window, argv[1]);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%.1f ms %s, %d clients\n",
              std::chrono::duration<double, std::milli>(elapsed).count(),
              result.Usable() ? "read" : "not read (too large)",
              window.ItemCount(tarnwick::control_names::kClientBox));
  return 0;
}
