/*
 * Reads an output folder's listing and its register lazily, each at most once per object. Later
 * calls return the first result, so a change to the folder afterwards is not seen.
 */
#include "core/numbers/output_folder_contents.h"

#include <utility>

#include "core/numbers/number_claim.h"

namespace tarnwick {

OutputFolderContents::OutputFolderContents(FileHost& host, Text outputDirectory,
                                           RegisterCache* registers)
    : host_(host), outputDirectory_(std::move(outputDirectory)), registers_(registers) {}

const std::optional<std::vector<DirectoryEntry>>& OutputFolderContents::Entries() {
  // `listed_` marks the listing as done, so a failed listing that left `entries_` empty is not
  // tried again.
  if (!listed_) {
    entries_ = host_.ListDirectory(outputDirectory_);
    listed_ = true;
  }
  return entries_;
}

const RegisterCells& OutputFolderContents::Register() {
  if (register_) return *register_;
  const Text path = RegisterPathIn(outputDirectory_);
  if (registers_ != nullptr) {
    register_ = registers_->ReadingOf(host_, path);
  } else {
    const std::optional<Bytes> bytes = host_.ReadFileBytes(path);
    // A missing or unreadable register becomes an empty RegisterCells.
    register_ =
        std::make_shared<const RegisterCells>(bytes ? RegisterCells(*bytes) : RegisterCells());
  }
  return *register_;
}

}  // namespace tarnwick
