// The writing side of an extraction: folders made, files created, written,
// given their times and closed, in the order of the archive's entries. Once
// the first file comes, the writing runs on a thread of its own while the
// reading side inflates the entries after it; the two meet in a bounded
// queue of a few buffers, so memory stays the same whatever the archive
// holds. Everything that touches the target goes through here, in order:
// when a write fails, nothing after it is touched.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/writing/content_fill.h"
#include "core/writing/directory_chain.h"
#include "core/writing/fill_types.h"
#include "core/writing/target_file.h"
#include "host/file_host.h"

namespace tarnwick {

class TemplateWriter {
 public:
  // The largest buffer of content. A buffer goes to its file in one write:
  // a small file is written at once, a large one in pieces of this size.
  static constexpr std::size_t kBufferSize = std::size_t{256} * 1024;

  // Content on its way to a file.
  struct Buffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    char* get() const { return bytes.get(); }
    explicit operator bool() const { return static_cast<bool>(bytes); }
  };

  // What the reading side does with a file's content.
  enum class FileStart { Write, Skip, Stop };

  // In add-only mode everything is done at once on the caller's thread:
  // whether a file is written depends on what is already there, and the
  // reading side must know before it reads on.
  TemplateWriter(FileHost& host, const TemplateFillOptions& options);
  // Abandons what is still queued; a file left half-written is removed.
  ~TemplateWriter();
  TemplateWriter(const TemplateWriter&) = delete;
  TemplateWriter& operator=(const TemplateWriter&) = delete;

  // The reading side's calls, in entry order. Each returns false (or Stop)
  // once the writing has failed; the reading side then stops.

  // An entry that is skipped; the first is named in the result.
  bool Refuse(const Text& shownName);
  // A folder entry: `destination` and every missing folder above it.
  bool MakeFolder(const Text& shownName, const Text& destination);
  // A file entry's folder `parent` with every missing folder above it.
  // Skip: the file at `destination` is there already (add-only) or its
  // folder is blocked by a file of the user's; the entry is done.
  FileStart PrepareFile(const Text& shownName, const Text& parent, const Text& destination);
  // Then, once the entry's headers are found sound, the file itself, of
  // `declaredSize` bytes as its source declares them. Write: its content
  // follows with Write, and EndFile ends it.
  FileStart StartFile(const FileTimes& times, std::uint64_t declaredSize);
  // A buffer for up to `size` bytes of content (at most kBufferSize); waits
  // while the content on its way to files would exceed a fixed budget.
  // Empty once the writing failed.
  Buffer TakeBuffer(std::size_t size);
  // A buffer taken and not written.
  void GiveBack(Buffer buffer);
  // The next `size` bytes of the file started last.
  bool Write(Buffer buffer, std::size_t size);
  // The end of the file started last. Complete: the reading side found
  // the content whole (an archive's of the declared size and CRC-32); the
  // file is put in place. Else it is removed and the fill ends with this
  // status (NotAnArchive, TemplateUnreadable) and `reason`.
  bool EndFile(TemplateFillStatus status, const Text& reason);
  // Whether the file prepared last, of `size` bytes as its source
  // declares, is written as it comes, its fields not filled
  // (ContentFill::PassesAsItComes).
  bool PassesAsItComes(std::uint64_t size) const;
  // Instead of Write and EndFile for such a file: its whole content is
  // `source` from where it stands, copied on the writing side (inside the
  // system where the host offers that). A source that fails ends the fill
  // as TemplateUnreadable, with the system's reason.
  bool CopyWhole(std::unique_ptr<ReadableFile> source);

  // In add-only mode: the folder of the last MakeFolder or PrepareFile
  // was refused, a file of the user's holding its name.
  bool lastRefused() const { return inline_ && refusedLast_; }

  // Waits until everything queued is done and puts the counts into
  // `result`; when the writing failed, also its status, `failedName` and
  // `reason`, and returns false. An exception on the writing side is
  // thrown again here.
  bool Finish(TemplateFillResult& result);

 private:
  enum class Kind { Refusal, Folder, Parent, File };
  struct Job {
    Kind kind = Kind::File;
    Text shownName;
    Text folder;  // a folder entry's destination, or a file's folder
    Text file;    // a file's destination
    FileTimes times;
    std::uint64_t declaredSize = 0;  // of the file's content
    bool starts = false;             // opens the file
    Buffer data;
    std::size_t size = 0;
    std::unique_ptr<ReadableFile> source;                      // the content, copied whole
    bool ends = false;                                         // closes the file
    TemplateFillStatus status = TemplateFillStatus::Complete;  // how the content ended
    Text reason;
  };

  bool Submit(Job job);
  bool Failed();
  bool ReaderMayGoOn() const;  // under mutex_
  void WakeReader();           // under mutex_
  void Run();
  void Do(Job& job);
  void DoFolder(const Job& job);
  void DoParent(const Job& job);
  void DoFile(Job& job);
  FileStart OpenFile(const Job& job);
  void WriteContent(const char* data, std::size_t size);
  void CopyContent(ReadableFile& source);
  void CloseFile(const Job& job);
  bool FolderRefused(const Text& shownName);
  void Fail(TemplateFillStatus status, const Text& shownName);
  void Discard();

  // Both sides.
  FileHost& host_;
  const TemplateFillOptions& options_;
  const bool inline_;  // add-only: no thread

  // The reading side's.
  bool threaded_ = false;  // the thread has started
  Text fileName_;          // the entry and destination of the file prepared last
  Text filePath_;
  Job pending_;  // a file's job that more content may still join
  bool hasPending_ = false;

  // Shared, under mutex_.
  std::mutex mutex_;
  std::condition_variable readerWake_;
  std::condition_variable writerWake_;
  bool readerWaiting_ = false;
  bool writerWaiting_ = false;
  std::deque<Job> queue_;
  std::vector<Buffer> free_;    // buffers of kBufferSize, kept for the next
  std::size_t bytesTaken_ = 0;  // capacity of the buffers taken and not given back
  bool finishing_ = false;
  bool abandoned_ = false;
  bool failed_ = false;
  std::exception_ptr exception_;
  std::thread thread_;

  // The writing side's (the caller's before the thread starts and after
  // it ends).
  DirectoryChain directories_;
  LeftoverSweep leftovers_;
  TemplateFillResult counts_;
  TemplateFillStatus failure_ = TemplateFillStatus::Complete;
  Text failedName_;
  Text reason_;
  FileStart decision_ = FileStart::Write;  // of the last job that prepared or started a file
  bool refusedLast_ = false;               // the last folder job was refused
  std::unique_ptr<TargetFile> file_;
  ContentFill content_;  // the open file's content, with its fields
  Text openName_;        // the open file's entry
  FileTimes openTimes_;
  bool skipping_ = false;  // the started file is not written
};

}  // namespace tarnwick
