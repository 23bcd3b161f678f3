// What a look at an output folder before a claim reads of it (the next
// number, similar projects): its entries and its project register, each
// read once, when first asked for.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/numbers/register_cache.h"
#include "core/numbers/register_cells.h"
#include "host/file_host.h"

namespace tarnwick {

class OutputFolderContents {
 public:
  // The register comes from `registers` when given (for what is only
  // shown), else it is read afresh.
  OutputFolderContents(FileHost& host, Text outputDirectory, RegisterCache* registers = nullptr);

  // The folder's entries; nothing when it cannot be listed.
  const std::optional<std::vector<DirectoryEntry>>& Entries();
  // Its register; empty when there is none.
  const RegisterCells& Register();

 private:
  FileHost& host_;
  Text outputDirectory_;
  RegisterCache* registers_;
  bool listed_ = false;
  std::optional<std::vector<DirectoryEntry>> entries_;
  std::shared_ptr<const RegisterCells> register_;
};

}  // namespace tarnwick
