// Archives made by real archivers, for the tests of entry names; see
// tools/zip-fixtures/make_name_fixtures.py. Each holds the folders
// 项目资料/ and 项目资料/图纸/ and the file 项目资料/说明.txt.
#pragma once

#include <string_view>

namespace tarnwick::testing {

// Info-ZIP zip 3.0, `zip -r` in a UTF-8 locale on Linux: UTF-8 names
// without the UTF-8 flag, "version made by" Unix.
extern const std::string_view kInfoZipUtf8Archive;
// Python's zipfile: UTF-8 names with the UTF-8 flag.
extern const std::string_view kPythonFlaggedArchive;
// The same with the flag cleared: UTF-8 names, made on Unix, no flag.
extern const std::string_view kPythonUnflaggedArchive;

}  // namespace tarnwick::testing
