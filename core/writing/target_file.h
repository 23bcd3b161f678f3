// A file that a template writes into the project folder. It is written
// under a temporary name of ours in its folder and takes its own name only
// once it is whole, checked, closed and given its times: a fill stopped at
// any moment, even by the end of the process or of the machine, leaves
// each file of the template either missing or complete, never a part of it
// under its own name. A temporary file that is left over that way is
// removed by the next fill that writes into its folder (RemoveLeftovers).
#pragma once

#include <memory>
#include <unordered_set>

#include "core/text/text.h"
#include "host/file_host.h"

namespace tarnwick {

// Whether `name` (one component) is one of our temporary names:
// "~tarnwick-", eight lower-case hexadecimal digits, ".tmp".
bool IsTemporaryFileName(TextView name);

class TargetFile {
 public:
  // Creates a new temporary file in the folder of `destination`; null when
  // that fails (the host's LastErrorMessage says why). Nothing is at
  // `destination` yet.
  static std::unique_ptr<TargetFile> Create(FileHost& host, const HostText& destination);
  // Removes the temporary file unless it has been put in place.
  ~TargetFile();
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  bool Write(const void* data, std::size_t size) { return file_->Write(data, size); }
  bool SetTimes(const FileTimes& times) { return file_->SetTimes(times); }
  // Appends the content of `source` to its end: inside the system where the
  // host offers that, else through a buffer. Whole, ReadFailed or
  // WriteFailed.
  ContentCopy CopyFrom(ReadableFile& source) {
    const ContentCopy copy = file_->CopyFrom(source);
    return copy == ContentCopy::NotOffered ? StreamContent(source, *file_) : copy;
  }

  enum class Placement {
    Placed,
    // Adding only: something is at the destination by now. It stays as
    // it is, and the temporary file is removed.
    NameTaken,
    // The file could not be closed or renamed (the host's LastErrorMessage
    // says why); the temporary file is removed.
    Failed,
  };
  // Closes the file and gives it its own name. `replace`: a file of that
  // name is replaced, also a read-only one; otherwise nothing there is.
  Placement PutInPlace(bool replace);
  // Closes and removes the temporary file now.
  void Abandon();

 private:
  TargetFile(FileHost& host, std::unique_ptr<WritableFile> file, HostText temporary,
             HostText destination);

  FileHost& host_;
  std::unique_ptr<WritableFile> file_;
  const HostText temporary_;
  const HostText destination_;
  bool done_ = false;  // put in place or removed
};

// Removes our temporary files that an interrupted fill left in folders, once
// for each folder. A folder that this fill made itself holds none and is
// not looked at.
class LeftoverSweep {
 public:
  explicit LeftoverSweep(FileHost& host) : host_(host) {}
  // Before the first file is written into `folder`; `madeNow`: the folder
  // was made by this fill.
  void Before(const HostText& folder, bool madeNow);

 private:
  FileHost& host_;
  std::unordered_set<HostText> swept_;
};

}  // namespace tarnwick
