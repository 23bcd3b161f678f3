// Starting processes on POSIX: the file manager and the browser through
// xdg-open, anything else through the shell.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/code_page.h"
#include "host/posix/posix_handles.h"
#include "host/posix/posix_host.h"

namespace tarnwick {
namespace {

// Splits a Windows command line into its program and the rest.
std::pair<std::string, std::string> SplitCommandLine(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string program;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    program = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    i = close == std::string::npos ? line.size() : close + 1;
  } else {
    const std::size_t space = line.find(' ', i);
    program = line.substr(i, space == std::string::npos ? std::string::npos : space - i);
    i = space == std::string::npos ? line.size() : space;
  }
  while (i < line.size() && line[i] == ' ') ++i;
  return {program, line.substr(i)};
}

std::string Unquoted(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] + 0x20) : a[i];
    if (x != b[i]) return false;
  }
  return i == a.size() && !b[i];
}

// Runs argv; without `wait` the process is detached (no zombie is left) and
// its standard streams go to /dev/null. Returns false, with errno's value in
// `error`, when the program could not be started.
bool Spawn(const std::vector<std::string>& arguments, bool wait, int& error) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    error = errno;
    return false;
  }
  UniqueFd reading(ends[0]);
  UniqueFd writing(ends[1]);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    error = errno;
    return false;
  }
  if (child == 0) {
    // The child only execs or _exits: its copies of the owners never close.
    ::close(reading.get());
    if (!wait) {
      if (::fork() != 0) ::_exit(0);
      ::setsid();
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      // The program gets the three copies, not the descriptor they came from.
      if (null > 2) ::close(null);
    }
    ::execvp(argv[0], argv.data());
    const int failure = errno;
    [[maybe_unused]] const ssize_t n = ::write(writing.get(), &failure, sizeof failure);
    ::_exit(127);
  }
  writing = UniqueFd();  // so that the read ends when the child execs
  int failure = 0;
  const ssize_t n = ::read(reading.get(), &failure, sizeof failure);
  reading = UniqueFd();
  int status = 0;
  ::waitpid(child, &status, 0);
  if (n == static_cast<ssize_t>(sizeof failure)) {
    error = failure;
    return false;
  }
  return true;
}

}  // namespace

bool PosixHost::LaunchCommand(const HostText& commandLine, bool wait, ShowMode) {
  const auto [program, rest] = SplitCommandLine(commandLine);
  if (program.empty()) {
    lastError_ = ENOENT;
    return false;
  }
  std::vector<std::string> arguments;
  if (EqualsIgnoringCase(program, "explorer.exe") || EqualsIgnoringCase(program, "explorer")) {
    arguments = {"xdg-open", NativePathOf(Unquoted(rest)).utf8};
  } else {
    arguments = {"/bin/sh", "-c", Utf8FromCp936(commandLine)};
  }
  return Spawn(arguments, wait, lastError_);
}

bool PosixHost::OpenInBrowser(const HostText& url) {
  if (url.empty()) return false;
  return Spawn({"xdg-open", Utf8FromCp936(url)}, false, lastError_);
}

}  // namespace tarnwick
