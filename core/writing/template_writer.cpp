#include "core/writing/template_writer.h"

#include <algorithm>

namespace tarnwick {
namespace {

// The content on its way to files at most: enough that the reading side
// can inflate while the writing side writes, little enough that memory
// stays small whatever an entry inflates to.
constexpr std::size_t kMaxBytes = std::size_t{1024} * 1024;
// Jobs without content (folders, refusals, small files) are small; still,
// the queue holds only so many.
constexpr std::size_t kMaxJobs = 64;
// Content up to this size gets a buffer of its own size; larger content
// one of the few buffers of kBufferSize that are kept for reuse.
constexpr std::size_t kSmallContent = TemplateWriter::kBufferSize / 4;

}  // namespace

TemplateWriter::TemplateWriter(FileHost& host, const TemplateFillOptions& options)
    : host_(host),
      options_(options),
      inline_(options.addOnly),
      directories_(host),
      leftovers_(host),
      content_(options.fields ? &*options.fields : nullptr) {}

TemplateWriter::~TemplateWriter() {
  if (thread_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      abandoned_ = true;
    }
    writerWake_.notify_one();
    thread_.join();
  } else {
    Discard();
  }
}

bool TemplateWriter::Failed() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return failed_;
}

// The reading side, once it had to wait, goes on only when the writing
// side has caught up by half: one wake-up for many jobs, not one each.
bool TemplateWriter::ReaderMayGoOn() const {
  return failed_ || (queue_.size() <= kMaxJobs / 2 && bytesTaken_ <= kMaxBytes / 2);
}

void TemplateWriter::WakeReader() {
  if (readerWaiting_ && ReaderMayGoOn()) readerWake_.notify_one();
}

bool TemplateWriter::Submit(Job job) {
  if (!threaded_) {
    // Until the first file, and always in add-only mode, on this thread.
    if (inline_ || job.kind != Kind::File) {
      if (failed_) return false;
      Do(job);
      if (failure_ == TemplateFillStatus::Complete) return true;
      failed_ = true;
      return false;
    }
    threaded_ = true;
    thread_ = std::thread([this] { Run(); });
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (queue_.size() >= kMaxJobs && !failed_) {
    readerWaiting_ = true;
    readerWake_.wait(lock, [this] { return queue_.size() < kMaxJobs || failed_; });
    readerWaiting_ = false;
  }
  if (failed_) return false;
  queue_.push_back(std::move(job));
  if (writerWaiting_) writerWake_.notify_one();
  return true;
}

void TemplateWriter::Run() {
  try {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      if (queue_.empty() && !finishing_ && !abandoned_) {
        writerWaiting_ = true;
        writerWake_.wait(lock, [this] { return !queue_.empty() || finishing_ || abandoned_; });
        writerWaiting_ = false;
      }
      if (abandoned_ || queue_.empty()) break;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      WakeReader();
      lock.unlock();
      Do(job);
      lock.lock();
      if (failure_ != TemplateFillStatus::Complete) {
        failed_ = true;
        break;
      }
    }
  } catch (...) {
    const std::lock_guard<std::mutex> lock(mutex_);
    exception_ = std::current_exception();
    failed_ = true;
  }
  readerWake_.notify_one();
  Discard();
}

bool TemplateWriter::Refuse(const Text& shownName) {
  Job job;
  job.kind = Kind::Refusal;
  job.shownName = shownName;
  return Submit(std::move(job));
}

bool TemplateWriter::MakeFolder(const Text& shownName, const Text& destination) {
  Job job;
  job.kind = Kind::Folder;
  job.shownName = shownName;
  job.folder = destination;
  return Submit(std::move(job));
}

TemplateWriter::FileStart TemplateWriter::PrepareFile(const Text& shownName, const Text& parent,
                                                      const Text& destination) {
  fileName_ = shownName;
  filePath_ = destination;
  Job job;
  job.kind = Kind::Parent;
  job.shownName = shownName;
  job.folder = parent;
  job.file = destination;
  if (!Submit(std::move(job))) return FileStart::Stop;
  // Done already unless the thread runs, and then nothing is skipped.
  return threaded_ ? FileStart::Write : decision_;
}

TemplateWriter::FileStart TemplateWriter::StartFile(const FileTimes& times,
                                                    std::uint64_t declaredSize) {
  pending_ = Job();
  pending_.kind = Kind::File;
  pending_.shownName = fileName_;
  pending_.file = filePath_;
  pending_.times = times;
  pending_.declaredSize = declaredSize;
  pending_.starts = true;
  hasPending_ = true;
  if (inline_) {
    hasPending_ = false;
    if (!Submit(std::move(pending_))) return FileStart::Stop;
    return decision_;
  }
  // Sent with its first content, or with its end.
  return Failed() ? FileStart::Stop : FileStart::Write;
}

TemplateWriter::Buffer TemplateWriter::TakeBuffer(std::size_t size) {
  Buffer buffer;
  buffer.capacity = size > kSmallContent ? kBufferSize : std::max<std::size_t>(size, 1);
  std::unique_lock<std::mutex> lock(mutex_);
  const auto fits = [&] { return failed_ || bytesTaken_ + buffer.capacity <= kMaxBytes; };
  if (!fits()) {
    readerWaiting_ = true;
    readerWake_.wait(lock, fits);
    readerWaiting_ = false;
  }
  if (failed_) return Buffer();
  bytesTaken_ += buffer.capacity;
  if (buffer.capacity == kBufferSize && !free_.empty()) {
    buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
  }
  lock.unlock();
  // Not cleared: only what is written to it is ever read.
  buffer.bytes.reset(new char[buffer.capacity]);
  return buffer;
}

void TemplateWriter::GiveBack(Buffer buffer) {
  if (!buffer) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  bytesTaken_ -= buffer.capacity;
  if (buffer.capacity == kBufferSize) free_.push_back(std::move(buffer));
  WakeReader();
}

bool TemplateWriter::Write(Buffer buffer, std::size_t size) {
  if (hasPending_ && pending_.data) {
    hasPending_ = false;
    if (!Submit(std::move(pending_))) {
      GiveBack(std::move(buffer));
      return false;
    }
  }
  if (!hasPending_) {
    pending_ = Job();
    pending_.kind = Kind::File;
    hasPending_ = true;
  }
  pending_.data = std::move(buffer);
  pending_.size = size;
  return true;
}

bool TemplateWriter::EndFile(TemplateFillStatus status, const Text& reason) {
  if (!hasPending_) {
    pending_ = Job();
    pending_.kind = Kind::File;
  }
  hasPending_ = false;
  pending_.ends = true;
  pending_.status = status;
  pending_.reason = reason;
  return Submit(std::move(pending_));
}

bool TemplateWriter::PassesAsItComes(std::uint64_t size) const {
  return ContentFill::PassesAsItComes(options_.fields ? &*options_.fields : nullptr, filePath_,
                                      size);
}

bool TemplateWriter::CopyWhole(std::unique_ptr<ReadableFile> source) {
  if (!hasPending_) {
    pending_ = Job();
    pending_.kind = Kind::File;
  }
  hasPending_ = false;
  pending_.source = std::move(source);
  pending_.ends = true;
  return Submit(std::move(pending_));
}

bool TemplateWriter::Finish(TemplateFillResult& result) {
  if (thread_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finishing_ = true;
    }
    writerWake_.notify_one();
    thread_.join();
  }
  if (exception_) std::rethrow_exception(exception_);
  result.added = counts_.added;
  result.kept = counts_.kept;
  result.refused = counts_.refused;
  result.firstRefused = counts_.firstRefused;
  result.notFilled = counts_.notFilled;
  result.firstNotFilled = counts_.firstNotFilled;
  result.notFilledReason = counts_.notFilledReason;
  if (failure_ == TemplateFillStatus::Complete) return true;
  result.status = failure_;
  result.failedName = failedName_;
  if (failure_ == TemplateFillStatus::WriteFailed ||
      failure_ == TemplateFillStatus::TemplateUnreadable) {
    result.reason = reason_;
  }
  return false;
}

// The writing side.

void TemplateWriter::Do(Job& job) {
  refusedLast_ = false;
  switch (job.kind) {
    case Kind::Refusal:
      if (counts_.refused++ == 0) counts_.firstRefused = job.shownName;
      break;
    case Kind::Folder:
      DoFolder(job);
      break;
    case Kind::Parent:
      DoParent(job);
      break;
    case Kind::File:
      DoFile(job);
      break;
  }
  GiveBack(std::move(job.data));
}

void TemplateWriter::Fail(TemplateFillStatus status, const Text& shownName) {
  failure_ = status;
  failedName_ = shownName;
}

// A folder that could not be made. Adding to a folder that exists, a file
// of the user's in the way is kept and the entry skipped (true).
bool TemplateWriter::FolderRefused(const Text& shownName) {
  const Text& blocked = directories_.failedPath();
  reason_ = host_.LastErrorMessage();
  if (options_.addOnly && host_.FileExists(blocked) && !host_.IsDirectory(blocked)) {
    if (counts_.refused++ == 0) counts_.firstRefused = shownName;
    refusedLast_ = true;
    return true;
  }
  Fail(TemplateFillStatus::WriteFailed, shownName);
  return false;
}

void TemplateWriter::DoFolder(const Job& job) {
  // Folders get the current time; stored times are not applied.
  const int before = directories_.created();
  if (!directories_.MakeAll(job.folder)) {
    FolderRefused(job.shownName);
    return;
  }
  const int made = directories_.created() - before;
  counts_.added += made;
  if (made == 0) ++counts_.kept;
}

void TemplateWriter::DoParent(const Job& job) {
  const int before = directories_.created();
  const bool ready = directories_.MakeAll(job.folder);
  counts_.added += directories_.created() - before;
  if (ready) leftovers_.Before(job.folder, directories_.lastMade());
  if (!ready) {
    decision_ = FolderRefused(job.shownName) ? FileStart::Skip : FileStart::Stop;
  } else if (options_.addOnly && host_.FileExists(job.file)) {
    ++counts_.kept;
    decision_ = FileStart::Skip;
  } else {
    decision_ = FileStart::Write;
  }
}

TemplateWriter::FileStart TemplateWriter::OpenFile(const Job& job) {
  file_ = TargetFile::Create(host_, job.file);
  if (!file_) {
    reason_ = host_.LastErrorMessage();
    Fail(TemplateFillStatus::WriteFailed, job.shownName);
    return FileStart::Stop;
  }
  openName_ = job.shownName;
  openTimes_ = job.times;
  content_.Start(job.file, job.declaredSize, job.shownName);
  return FileStart::Write;
}

void TemplateWriter::DoFile(Job& job) {
  if (job.starts) {
    decision_ = OpenFile(job);
    skipping_ = decision_ != FileStart::Write;
  }
  if (!skipping_) {
    // The content goes through its fields; the CRC-32 the reading side
    // checked is the template's, of the content as it came.
    const auto write = [this](const char* data, std::size_t size) {
      WriteContent(data, size);
      return file_ != nullptr;
    };
    if (job.size > 0 && file_) content_.Add(job.data.get(), job.size, job.ends, write);
    if (job.source && file_) CopyContent(*job.source);
    const bool complete = job.status == TemplateFillStatus::Complete;
    if (job.ends && file_ && complete) content_.End(write, counts_);
    if (job.ends && file_) CloseFile(job);
  }
  if (job.ends) skipping_ = false;
}

void TemplateWriter::WriteContent(const char* data, std::size_t size) {
  if (!file_) return;
  if (!file_->Write(data, size)) {
    reason_ = host_.LastErrorMessage();
    file_.reset();  // the temporary file goes
    Fail(TemplateFillStatus::WriteFailed, openName_);
  }
}

// The whole content of a file that passes as it comes. It ends as a
// failure of the template's when it cannot be read, as the reading side's
// failures do.
void TemplateWriter::CopyContent(ReadableFile& source) {
  switch (file_->CopyFrom(source)) {
    case ContentCopy::Whole:
      return;
    case ContentCopy::ReadFailed:
      reason_ = host_.LastErrorMessage();
      file_.reset();  // the temporary file goes
      Fail(TemplateFillStatus::TemplateUnreadable, openName_);
      return;
    case ContentCopy::NotOffered:
    case ContentCopy::WriteFailed:
      reason_ = host_.LastErrorMessage();
      file_.reset();
      Fail(TemplateFillStatus::WriteFailed, openName_);
      return;
  }
}

void TemplateWriter::CloseFile(const Job& job) {
  const std::unique_ptr<TargetFile> file = std::move(file_);
  if (job.status != TemplateFillStatus::Complete) {
    reason_ = job.reason;
    Fail(job.status, openName_);
    return;  // the temporary file goes
  }
  if (!file->SetTimes(openTimes_)) {
    reason_ = host_.LastErrorMessage();
    Fail(TemplateFillStatus::WriteFailed, openName_);
    return;
  }
  switch (file->PutInPlace(!options_.addOnly && !options_.neverReplace)) {
    case TargetFile::Placement::Placed:
      ++counts_.added;
      break;
    case TargetFile::Placement::NameTaken:
      ++counts_.kept;
      break;
    case TargetFile::Placement::Failed:
      reason_ = host_.LastErrorMessage();
      Fail(TemplateFillStatus::WriteFailed, openName_);
      break;
  }
}

// A file left open when the work was broken off is removed.
void TemplateWriter::Discard() { file_.reset(); }

}  // namespace tarnwick
