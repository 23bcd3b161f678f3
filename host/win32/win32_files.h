// Streaming file access on Win32 file handles.
#pragma once

#include <memory>
#include <string>

#include "host/host_services.h"

namespace tarnwick {

std::unique_ptr<ReadableFile> OpenWin32FileForReading(const std::wstring& path);
std::unique_ptr<WritableFile> CreateWin32FileForWriting(const std::wstring& path);
// Fails when anything is at the path.
std::unique_ptr<WritableFile> CreateNewWin32FileForWriting(const std::wstring& path);

}  // namespace tarnwick
