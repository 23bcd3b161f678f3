// What the fuzz targets that touch the file system share: a private scratch
// folder and the way a target reports a broken promise.
#pragma once

#include <filesystem>

namespace tarnwick::fuzz {

// Aborts, so that the fuzzer keeps the input that broke the condition.
void Require(bool condition);

// A folder of this process's own under the temporary folder, made on first
// use with `prefix` in its name. It is removed when the fuzzer ends; a
// crash leaves it for a look.
const std::filesystem::path& Sandbox(const char* prefix);

}  // namespace tarnwick::fuzz
