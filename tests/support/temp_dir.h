// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>

#include "host/host_services.h"
#include "host/path_style.h"

namespace tarnwick::testing {

// The file-system path that a host path (code page 936, "\" separators) names.
std::filesystem::path FsPath(const HostText& path);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder as a host path, without a trailing separator.
  const HostText& path() const { return path_; }
  // A name inside the folder, joined with a backslash as the program does.
  HostText Join(const HostText& name) const { return path_ + "\\" + name; }
  // A name inside the folder as the program joins one to a folder written
  // in the system's own form, such as an output folder: with "/" on Linux,
  // whose folders this one is written with, and "\" on Windows.
  HostText JoinNatively(const HostText& name) const {
    return path_ + (kHostPathStyle == PathStyle::Posix ? "/" : "\\") + name;
  }
  std::filesystem::path fsPath() const { return FsPath(path_); }

 private:
  HostText path_;
};

// Writes or reads a whole file by its host path, for setting up and checking.
void WriteTestFile(const HostText& path, const Bytes& bytes);
Bytes ReadTestFile(const HostText& path);

// Whether the file's owner may write it (a read-only file on Windows).
bool IsWritable(const std::filesystem::path& path);

}  // namespace tarnwick::testing
