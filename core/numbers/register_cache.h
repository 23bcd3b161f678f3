// Readings of project registers kept while their files stay as they were,
// for what is shown before a claim (the name line at every keystroke, the
// preview): a register of thousands of rows is then read and scanned once
// per change, not once per look. A claim never takes its number from here;
// it reads the file under the register's lock (number_claim.h).
//
// A file counts as unchanged while its size and last-write time are the
// ones it had when it was read. A rewrite of the same size within the file
// system's time resolution goes unseen until the next change; appending a
// row, which is all the program does to a register, always changes the size.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "core/numbers/register_cells.h"
#include "host/file_host.h"

namespace tarnwick {

// How many registers are kept: the output folders a user switches between.
inline constexpr std::size_t kKeptRegisters = 4;

// Safe to use from several threads at once.
class RegisterCache {
 public:
  // The register file at `path` as it stands: the kept reading while the
  // file's size and time are those it was read at, else read now (and kept
  // when the host tells the file's size and time). A missing or unreadable
  // file reads as an empty register and is not kept.
  std::shared_ptr<const RegisterCells> ReadingOf(FileHost& host, const HostText& path);

 private:
  struct Kept {
    HostText path;
    FileStamp stamp;
    std::shared_ptr<const RegisterCells> cells;
  };

  std::mutex mutex_;
  std::vector<Kept> kept_;  // the most recently used first
};

}  // namespace tarnwick
