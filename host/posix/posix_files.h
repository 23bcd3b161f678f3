// Streaming file access on POSIX file descriptors.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "host/host_services.h"

namespace tarnwick {

// The process's file-creation mask, read once (reading it means setting it).
mode_t CreationMask();

std::unique_ptr<ReadableFile> OpenPosixFileForReading(const std::string& nativePath);
std::unique_ptr<WritableFile> CreatePosixFileForWriting(const std::string& nativePath);
// Fails when anything, a dangling symbolic link included, is at the path.
std::unique_ptr<WritableFile> CreateNewPosixFileForWriting(const std::string& nativePath);

}  // namespace tarnwick
