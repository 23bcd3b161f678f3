// Streaming file access on POSIX file descriptors.
#pragma once

#include <sys/types.h>

#include <memory>

#include "host/host_services.h"
#include "host/posix/native_path.h"

namespace tarnwick {

// The process's file-creation mask, read once (reading it means setting it).
mode_t CreationMask();

std::unique_ptr<ReadableFile> OpenPosixFileForReading(const NativePath& path);
std::unique_ptr<WritableFile> CreatePosixFileForWriting(const NativePath& path);
// Fails when anything, a dangling symbolic link included, is at the path.
std::unique_ptr<WritableFile> CreateNewPosixFileForWriting(const NativePath& path);

}  // namespace tarnwick
