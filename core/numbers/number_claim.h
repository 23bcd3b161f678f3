// Claiming the next project number in an output folder and making its
// project folder, safely against every other workstation doing the same.
//
// From reading the highest number to writing the register's row, the
// claim holds the lock on the register file (项目台账.csv). The next
// number is one above the highest of its series in the register's rows
// and in the names of the entries directly inside the output folder; the
// project folder is made before the row is written, so a claim killed in
// between leaves a folder whose name still holds its number.
#pragma once

#include <functional>
#include <optional>

#include "core/numbers/number_format.h"
#include "core/numbers/project_register.h"
#include "core/numbers/register_cells.h"
#include "host/file_host.h"

namespace tarnwick {

// How long a claim waits for another one, or for a program that keeps the
// register from being written.
inline constexpr int kRegisterLockMilliseconds = 10000;

struct NumberClaimRequest {
  Text outputDirectory;  // an existing folder, without a trailing backslash
  // The series to number in; nothing: the name holds no number, and the
  // claim only makes the folder and writes the row.
  std::optional<NumberSeries> series;
  // The folder name for a number as the series writes it (empty without a series).
  std::function<Text(const Text& number)> folderNameOf;
  // Why a folder name cannot be used; empty when it can.
  std::function<Text(const Text& folderName)> nameProblem;
  // The register's row for the project.
  std::function<RegisterRow(const Text& number, const Text& folderName)> rowOf;
  // A number given instead of the next one of the series (a project of
  // earlier years being filed). It is refused when a register row or an
  // entry of the output folder holds it (as a whole) for another folder;
  // its own folder, there already, is only reported as FolderExisted.
  std::optional<Text> givenNumber;
  bool writeRow = true;
  int timeoutMilliseconds = kRegisterLockMilliseconds;
};

enum class ClaimStatus {
  Created,          // the folder was made (and the row written, if asked)
  FolderExisted,    // without a number: the folder is there already; no row
  RegisterRefused,  // the register could not be locked or written: nothing made
  NameRefused,      // the name with the number cannot be used: nothing made
  NumberTaken,      // the given number belongs to another project: nothing made
  FolderNotCreated  // nothing made: see `message`
};

struct NumberClaim {
  ClaimStatus status = ClaimStatus::RegisterRefused;
  Text number;  // empty without a series
  Text folderName;
  Text folderPath;
  bool rowWritten = false;
  // Why nothing was made, or what went wrong after the folder was made
  // (the row that could not be written).
  Text message;
};

NumberClaim ClaimNumberAndFolder(FileHost& host, const NumberClaimRequest& request);

// The register file of an output folder.
Text RegisterPathIn(const Text& outputDirectory);

// What the user is told when the register cannot be locked or written.
Text RegisterProblemMessage(const Text& registerPath, SharedFileProblem problem,
                            const Text& reason);

// Whether the number stands as a whole in the text: no digit touches it
// on either side ("2019-007" is in "2019-007 某项目", not in "2019-0071").
bool HoldsNumber(TextView text, TextView number);

// The next number of a series as the register and the folder's entries
// stand, read without the lock (for showing it before a claim).
std::uint64_t NextNumberIn(FileHost& host, const Text& outputDirectory, const NumberSeries& series);
// The same of a register read and a folder listed already (nothing: the
// folder could not be listed).
std::uint64_t NextNumberAmong(const RegisterCells& cells,
                              const std::optional<std::vector<DirectoryEntry>>& entries,
                              const NumberSeries& series);

}  // namespace tarnwick
