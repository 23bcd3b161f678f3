// The `tarnwick` command-line tool: the system's Unicode arguments become
// code page 936 texts, the command runs on the platform's host services,
// and what it prints goes back out as Unicode (UTF-8 on Linux; the
// console's own characters on Windows, UTF-8 when redirected).
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_shell_verb.h"
#include "host/code_page.h"

#ifdef _WIN32
#include <windows.h>

#include "host/win32/win32_host.h"
#include "host/win32/win32_user_classes_registry.h"
#else
#include <cstdlib>

#include "host/posix/posix_host.h"
#include "host/posix/posix_user_classes_registry.h"
#endif

namespace tarnwick {
namespace {

// The date a run takes when --date is not given.
CalendarDate TodayLocal() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // std::localtime returns null for a time it cannot convert; the run then gets a
  // default-constructed date instead of reading through null.
  if (local == nullptr) return {};
  // tm_year counts years since 1900 and tm_mon counts months from 0, so both are shifted; tm_mday
  // already starts at 1.
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

// The position is the argv index, so the first argument after the program name is argument 1.
Text CannotRepresent(std::size_t position) {
  return "tarnwick: argument " + std::to_string(position) +
         " holds characters that code page 936 cannot represent\n";
}

#ifdef _WIN32

void Print(DWORD stream, const Text& text) {
  if (text.empty()) return;
  const HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0;
  DWORD written = 0;
  // GetConsoleMode succeeds only on a console handle. A console is written UTF-16 text, while a
  // redirected file or pipe gets UTF-8 bytes.
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = WideFromCp936(text);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    const std::string bytes = Utf8FromCp936(text);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

int Run(int argc, wchar_t** argv) {
  std::vector<Text> arguments;
  // Conversion stops at the first argument that code page 936 cannot hold, before any host or
  // registry is built.
  for (int i = 1; i < argc; ++i) {
    bool lossless = false;
    arguments.push_back(Cp936FromWide(argv[i], &lossless));
    if (!lossless) {
      Print(STD_ERROR_HANDLE, CannotRepresent(static_cast<std::size_t>(i)));
      return kCliUsageError;
    }
  }
  Win32Host host(Win32HostFoldersFromEnvironment());
  // A relative --out is taken from the current directory, as command-line
  // users expect.
  std::wstring current(MAX_PATH, L'\0');
  // When the buffer is too small, GetCurrentDirectoryW returns the size needed with the
  // terminator; otherwise it returns the characters copied. A 300-character directory returns 301,
  // the buffer grows to 301, and the second call returns 300.
  DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
  if (length > current.size()) {
    current.resize(length);
    length = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
  }
  // Trims the buffer to the copied characters. A failed call returns 0 and leaves the text empty,
  // so relative output directories are refused.
  current.resize(length);
  Win32UserClassesRegistry registry;
  // Shell verb commands get the host in two roles. Every other command goes to RunCli, whose path
  // display here returns host paths unchanged.
  const CliResult result =
      IsShellVerbCommand(arguments)
          ? RunShellVerbCli(arguments, registry, host, host, Cp936FromWide(current))
          : RunCli(
                arguments, HostsOf(host), TodayLocal(), [](const Text& path) { return path; },
                Cp936FromWide(current));
  Print(STD_OUTPUT_HANDLE, result.out);
  Print(STD_ERROR_HANDLE, result.err);
  return result.status;
}

#else

void Print(std::FILE* stream, const Text& text) {
  const std::string bytes = Utf8FromCp936(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  // Flushing after each write puts all of stdout's text out before stderr's, in the order Run
  // prints them.
  std::fflush(stream);
}

NativePath FolderFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return NativePath(value ? value : "");
}

int Run(int argc, char** argv) {
  std::vector<Text> arguments;
  for (int i = 1; i < argc; ++i) {
    bool lossless = false;
    arguments.push_back(Cp936FromUtf8(argv[i], &lossless));
    if (!lossless) {
      Print(stderr, CannotRepresent(static_cast<std::size_t>(i)));
      return kCliUsageError;
    }
  }
  PosixHost host(PosixHostFolders{FolderFromEnvironment("TARNWICK_DOCUMENTS"),
                                  FolderFromEnvironment("TARNWICK_DESKTOP")});
  // A relative --out is taken from the current directory, as command-line
  // users expect.
  std::error_code error;
  // The error_code overload does not throw; on failure it yields an empty path, so relative output
  // directories are refused.
  const NativePath current(std::filesystem::current_path(error).string());
  PosixUserClassesRegistry registry;
  // Here the path display turns the host path into its native form through NativePathOf.
  const CliResult result =
      IsShellVerbCommand(arguments)
          ? RunShellVerbCli(arguments, registry, host, host, HostTextOf(current))
          : RunCli(
                arguments, HostsOf(host), TodayLocal(),
                [](const Text& path) { return HostTextOf(NativePathOf(path)); },
                HostTextOf(current));
  Print(stdout, result.out);
  Print(stderr, result.err);
  return result.status;
}

#endif

}  // namespace
}  // namespace tarnwick

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return tarnwick::Run(argc, argv); }
#else
int main(int argc, char** argv) { return tarnwick::Run(argc, argv); }
#endif
