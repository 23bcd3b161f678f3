// Thin owners of POSIX file descriptors and folder streams.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <utility>

namespace tarnwick {

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives up ownership, for a caller that closes the descriptor itself and
  // needs to see whether closing failed.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

class UniqueDir {
 public:
  explicit UniqueDir(DIR* directory) : directory_(directory) {}
  ~UniqueDir() {
    if (directory_) ::closedir(directory_);
  }
  UniqueDir(const UniqueDir&) = delete;
  UniqueDir& operator=(const UniqueDir&) = delete;

  DIR* get() const { return directory_; }
  bool valid() const { return directory_ != nullptr; }

 private:
  DIR* directory_;
};

}  // namespace tarnwick
