// A ZIP archive as a template: its entries, and their content inflated and
// checked against the CRC-32 and size the archive declares.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/templates/template_source.h"
#include "core/zip/entry_decoder.h"
#include "core/zip/zip_entry_times.h"
#include "core/zip/zip_host_io.h"
#include "host/file_host.h"

namespace tarnwick {

class ArchiveSource : public TemplateSource {
 public:
  // The archive read from `file` (the second form owns it), named `name`
  // where minizip asks. OpenArchive() must succeed before anything else.
  ArchiveSource(ReadableFile& file, Text name);
  ArchiveSource(std::unique_ptr<ReadableFile> file, Text name);
  ~ArchiveSource() override;
  ArchiveSource(const ArchiveSource&) = delete;
  ArchiveSource& operator=(const ArchiveSource&) = delete;

  // False when the file is not a ZIP archive or its directory is damaged.
  bool OpenArchive();

  bool List(std::vector<SourceEntry>& entries) override;
  bool Open(std::size_t index, FileTimes& times) override;
  Read Next(char* buffer, std::size_t capacity, std::size_t& made) override;

 private:
  class BoundedData;
  bool ClaimRange(std::uint64_t begin, std::uint64_t end);

  std::unique_ptr<ReadableFile> owned_;
  ReadableFile& file_;
  const Text name_;
  ZipHostStream stream_;
  void* zip_ = nullptr;
  std::unique_ptr<char[]> nameBuffer_;
  std::unique_ptr<char[]> centralExtra_;
  std::unique_ptr<char[]> localExtra_;
  // Where List found each entry in the central directory (the offset and
  // number minizip goes back to), and its shown name.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> positions_;
  std::vector<Text> shown_;
  DosTimeConverter dosTimes_;
  std::unique_ptr<BoundedData> data_;
  EntryDecoder decoder_;
  // The entry opened last.
  std::size_t open_ = 0;
  std::uint32_t crc_ = 0;
  std::map<std::uint64_t, std::uint64_t> usedRanges_;  // begin -> end
};

// The archive at `archivePath` (something exists there), opened: nothing
// and `status` TemplateNotAFile for a pipe or device, NotAnArchive for a
// folder or a file that is not a ZIP archive.
std::unique_ptr<ArchiveSource> OpenArchiveTemplate(FileHost& host, const Text& archivePath,
                                                   TemplateFillStatus& status);

}  // namespace tarnwick
