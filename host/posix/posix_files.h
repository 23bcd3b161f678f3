// Streaming file access on POSIX file descriptors.
#pragma once

#include <memory>
#include <string>

#include "host/host_services.h"

namespace tarnwick {

std::unique_ptr<ReadableFile> OpenPosixFileForReading(const std::string& nativePath);
std::unique_ptr<WritableFile> CreatePosixFileForWriting(const std::string& nativePath);
// Fails when anything, a dangling symbolic link included, is at the path.
std::unique_ptr<WritableFile> CreateNewPosixFileForWriting(const std::string& nativePath);

}  // namespace tarnwick
