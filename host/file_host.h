// Files and folders: the operations the logic reads, writes, lists and
// locks them with. Every text is a code page 936 byte string; paths are
// Windows paths ("\" separates folders, on every platform).
// Implementations convert at the system call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

using HostText = std::string;  // code page 936 bytes
using Bytes = std::string;     // raw bytes

// Windows file times: 100-nanosecond intervals since 1 January 1601 UTC.
struct FileTimes {
  std::optional<std::uint64_t> modified;
  std::optional<std::uint64_t> accessed;
  std::optional<std::uint64_t> created;
};

// What tells whether a file changed since it was read: its size and the
// time it was last written (a Windows file time, as FileTimes).
struct FileStamp {
  std::uint64_t size = 0;
  std::uint64_t modified = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// What a path names, for the operations that must not be fooled by a pipe
// or a link. Link: a symbolic link, junction, mount point or other item
// that stands for another name.
enum class FileKind { Missing, File, Directory, Link, Other };

// One entry of a folder listing.
struct DirectoryEntry {
  HostText name;
  FileKind kind = FileKind::Other;
  std::uint64_t size = 0;  // of a file
  bool lossless = true;    // the name has an exact code page 936 form
};

// A file opened for reading, for streaming consumers such as the archive reader.
class ReadableFile {
 public:
  enum class Origin { Begin, Current, End };
  virtual ~ReadableFile() = default;
  // Reads up to `size` bytes; returns the number read (0 at the end or on error).
  virtual std::size_t Read(void* buffer, std::size_t size) = 0;
  virtual bool Seek(std::int64_t offset, Origin origin) = 0;
  virtual std::int64_t Tell() = 0;
  virtual bool HasError() = 0;
  // Whether a file of the same host being written can take this file's
  // content inside the system (WritableFile::CopyFrom), without passing
  // it through the program's buffers.
  virtual bool CopiesInsideSystem() { return false; }
};

// What became of copying a file's content into a file being written.
// NotOffered: the file being written cannot take it inside the system;
// nothing was read or written. ReadFailed, WriteFailed: the side that
// failed, which the host's LastErrorMessage describes.
enum class ContentCopy { NotOffered, Whole, ReadFailed, WriteFailed };

// A file created (or truncated) for writing. Closing is explicit so that
// its failure can be seen; the destructor closes a file still open.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual bool Write(const void* data, std::size_t size) = 0;
  // Sets the times that are given; applied before the file is closed.
  virtual bool SetTimes(const FileTimes& times) = 0;
  virtual bool Close() = 0;
  // Asks that the file have normal attributes (as SetNormalAttributes
  // gives) once it is closed, without a second look-up of its path. False
  // when this file cannot: the caller sets them by path after closing.
  virtual bool NormalAttributesOnClose() { return false; }
  // Appends the content of `source`, from where it stands to its end,
  // copied inside the system where it offers that (on POSIX
  // copy_file_range, through a buffer where the system refuses it).
  virtual ContentCopy CopyFrom(ReadableFile& /*source*/) { return ContentCopy::NotOffered; }
};

// Appends the content of `source`, from where it stands to its end, to
// `target` through a buffer of the program's.
ContentCopy StreamContent(ReadableFile& source, WritableFile& target);

// Held while a file is read, merged and replaced; the lock is released
// when the object goes.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// Why a shared file could not be opened and locked for appending.
enum class SharedFileProblem {
  None,
  Locked,       // another holds its lock, still when the time was up
  InUse,        // another program has it open and lets nobody write (as Excel does)
  ReadOnly,     // the file, its folder or the share may not be written
  Unavailable,  // anything else: a missing folder, a folder of that name
};

// A file held open for reading and appending under an exclusive lock that
// other processes, and other clients of a file share, see. The lock goes
// with the object (and with the process, when it ends in any way).
class LockedAppendFile {
 public:
  virtual ~LockedAppendFile() = default;
  // The whole file; nothing when it cannot be read.
  virtual std::optional<Bytes> ReadAll() = 0;
  // Writes the bytes at the end of the file in one write and flushes them.
  virtual bool Append(const Bytes& bytes) = 0;
};

struct LockedAppendResult {
  std::unique_ptr<LockedAppendFile> file;
  SharedFileProblem problem = SharedFileProblem::None;
  HostText reason;  // the system's words, when there is no file
};

class FileHost {
 public:
  virtual ~FileHost() = default;

  // True when both paths name one existing file or folder, whatever their
  // spelling (letter case, doubled separators, links on the way).
  virtual bool IsSameItem(const HostText& first, const HostText& second) = 0;

  // One directory level; fails when it exists or its parent is missing.
  virtual bool MakeDirectory(const HostText& path) = 0;
  // Creates or truncates the file and writes the bytes; makes no directories.
  // Both are built on CreateForWriting and OpenForReading below.
  virtual bool WriteFileBytes(const HostText& path, const Bytes& bytes);
  // The whole file, or nothing when it cannot be read.
  virtual std::optional<Bytes> ReadFileBytes(const HostText& path);
  // Writes a temporary file beside `path`, flushes it and renames it over
  // `path`, so that readers see the old or the new content, never a part.
  virtual bool ReplaceFileAtomically(const HostText& path, const Bytes& bytes) = 0;
  virtual bool CopyFileTo(const HostText& source, const HostText& destination) = 0;
  virtual bool DeleteFileAt(const HostText& path) = 0;
  // True when a file or a directory is there.
  virtual bool FileExists(const HostText& path) = 0;
  virtual bool IsDirectory(const HostText& path) = 0;
  // Clears read-only, hidden and system flags (on POSIX: ordinary permissions).
  virtual bool SetNormalAttributes(const HostText& path) = 0;
  virtual std::unique_ptr<ReadableFile> OpenForReading(const HostText& path) = 0;
  virtual std::unique_ptr<WritableFile> CreateForWriting(const HostText& path) = 0;
  // The file system's short form of a path; empty when it has none to give.
  virtual HostText ShortPathOf(const HostText& path) = 0;
  // The system's description of the last failed operation on this thread.
  virtual HostText LastErrorMessage() = 0;

  // Operations for filling a folder from a template. Each has a default
  // for hosts that cannot offer it (a failure, or the cautious answer);
  // both real hosts implement them.

  // Creates a new file for writing; fails when anything (a file, a folder,
  // a link, even a dangling one) is at `path`, so that nothing is replaced.
  virtual std::unique_ptr<WritableFile> CreateNewForWriting(const HostText& path);
  // What is at `path`, following symbolic links: a regular file, a folder,
  // something else (a pipe, a device, a socket), or nothing. A path that
  // names a device (such as "NUL" on Windows) is Other.
  virtual FileKind KindOf(const HostText& path);
  // The bytes this user may still write on the volume that holds the
  // existing file or folder `path`; nothing when that cannot be found.
  virtual std::optional<std::uint64_t> FreeSpaceAt(const HostText& path);
  // True when the file system that holds the existing folder `path` takes
  // names that differ only in letter case as the same name (Windows:
  // always; Linux: case-folding folders, FAT, SMB shares and the like).
  virtual bool NamesIgnoreCase(const HostText& path);
  // The entries of the folder at `path`, without "." and "..", in no
  // particular order; links are not followed: a symbolic link, junction or
  // other item that stands for another name is Link (a cloud file's
  // placeholder is the file or folder it keeps). `lossless` is false for a
  // name that has no exact code page 936 form. Nothing when the folder
  // cannot be read, also when reading it fails before its end (a share
  // that drops): a part of a folder never passes for the whole.
  virtual std::optional<std::vector<DirectoryEntry>> ListDirectory(const HostText& path);
  // The times of the file or folder at `path`; unset where unknown.
  virtual FileTimes FileTimesOf(const HostText& path);
  // The size and last-write time of the regular file at `path`, both from
  // one look-up, following symbolic links; nothing for a folder, anything
  // else, a missing path, or an item whose own times are not its target's
  // (a Windows link).
  virtual std::optional<FileStamp> FileStampOf(const HostText& path);
  // Gives the file at `from` the name `to` in the same folder. With
  // `replace`, a file at `to` is replaced (a read-only one is refused, as
  // Windows does); without, the rename fails when anything is at `to`, and
  // what is there is never replaced, not even one that appears while the
  // rename runs.
  virtual bool RenameFile(const HostText& from, const HostText& to, bool replace);

  // Locks and temporaries, for files that several processes replace (the
  // settings file: settings/settings_store.h).

  // An exclusive lock for `path` between threads and processes, taken on a
  // lock file beside it (`path` followed by ".lock", removed again when the
  // lock goes). Waits up to `timeoutMilliseconds`; nothing when the lock
  // cannot be had in that time or the lock file cannot be made. A host
  // without locks can lock nothing.
  virtual std::unique_ptr<FileLock> LockExclusively(const HostText& path, int timeoutMilliseconds);
  // Removes the temporary files that ReplaceFileAtomically leaves beside
  // `path` when it is interrupted (its own naming pattern only) and that were
  // last written at least `minimumAgeSeconds` ago; returns how many went.
  virtual int RemoveStaleTemporaries(const HostText& path, int minimumAgeSeconds);

  // Shared files in an output folder (the project register).

  // Opens the file for reading and appending, creating it when missing,
  // and locks it exclusively: on Windows LockFileEx on the file itself; on
  // POSIX both an flock and an fcntl lock, so that users of either kind
  // wait for it. Waits up to `timeoutMilliseconds` for a lock or for a
  // program that keeps others from writing; a file that may not be
  // written is refused at once. On POSIX an fcntl lock belongs to the
  // process: another descriptor of the same file closed by this process
  // while the lock is held ends it, so nothing else here opens that file
  // meanwhile.
  virtual LockedAppendResult OpenLockedForAppending(const HostText& path, int timeoutMilliseconds);
};

}  // namespace tarnwick
