// Where a template's folders and files come from: a ZIP archive or a
// folder. A source lists its entries as it holds them and reads one
// entry's content; what becomes of each entry (fields, names, depth, free
// space) is the plan's business (template_plan.h), and the writing the
// writer's (template_writer.h), the same for every kind of source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/writing/fill_types.h"
#include "host/file_host.h"

namespace tarnwick {

// One entry of a template, as its source gives it.
struct SourceEntry {
  // Below the template, "\" between names, before fields; empty when the
  // stored name cannot be a path at all (`problem` says so).
  Text relative;
  // The name the user is shown: an archive's as it stores it ("/" between
  // names), a folder's item as `relative`.
  Text shown;
  bool isFolder = false;
  std::uint64_t size = 0;  // of a file, as the source declares it
  // Why the entry is never created, whatever its name becomes: a link or
  // special file, an encrypted entry or one compressed in a way that is not
  // read, a name without a code page 936 form. Empty: it can be.
  Text problem;
};

class TemplateSource {
 public:
  virtual ~TemplateSource() = default;

  // Every entry, in the order they are created: an archive's in the order
  // of its central directory, a folder's depth first with each folder's
  // items sorted by name; what lies in a link or a special file is not
  // listed. False when the source cannot be read: failureStatus() and
  // failedName(), reason() tell why, and nothing is listed.
  virtual bool List(std::vector<SourceEntry>& entries) = 0;

  // Whether `target` is this source or lies inside it: a fill would take
  // in its own output.
  virtual bool Holds(const Text& /*target*/) { return false; }

  // How reading the content of a file entry goes.
  enum class Read { More, Ended, Failed };

  // Opens the file entry `index` of List's entries and gives the times the
  // written file gets. False when it cannot be read (failureStatus()...).
  virtual bool Open(std::size_t index, FileTimes& times) = 0;
  // The next bytes of the entry opened last, at most `capacity` of them
  // (`made`). Ended: the content is whole, the last bytes are in `buffer`;
  // Failed: it is damaged or cannot be read (failureStatus()...).
  virtual Read Next(char* buffer, std::size_t capacity, std::size_t& made) = 0;
  // Instead of Next: the file of the entry opened last, when the system
  // can copy its content into a file being written without passing it
  // through the program (ReadableFile::CopiesInsideSystem); the caller
  // copies it whole. Null: the content comes with Next (an archive's
  // entries, which are inflated).
  virtual std::unique_ptr<ReadableFile> TakeFileToCopy() { return nullptr; }

  // Why the last call failed: NotAnArchive or TemplateUnreadable, the
  // entry's shown name (empty for the source itself) and, for an
  // unreadable one, the system's reason.
  TemplateFillStatus failureStatus() const { return failureStatus_; }
  const Text& failedName() const { return failedName_; }
  const Text& reason() const { return reason_; }

 protected:
  bool Fail(TemplateFillStatus status, const Text& failedName, const Text& reason = {}) {
    failureStatus_ = status;
    failedName_ = failedName;
    reason_ = reason;
    return false;
  }

 private:
  TemplateFillStatus failureStatus_ = TemplateFillStatus::NotAnArchive;
  Text failedName_;
  Text reason_;
};

}  // namespace tarnwick
