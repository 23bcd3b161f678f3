#include "ui/start_arguments.h"

#include "core/text/path.h"

namespace tarnwick {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The program's name: quoted, it runs to the closing quote; else to the
// first blank. Returns where the arguments begin.
std::size_t SkipProgramName(std::u16string_view line) {
  std::size_t at = 0;
  if (!line.empty() && line[0] == u'"') {
    at = line.find(u'"', 1);
    at = at == std::u16string_view::npos ? line.size() : at + 1;
  }
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return at;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine) {
  std::vector<std::u16string> arguments;
  std::u16string current;
  bool inArgument = false;  // an empty quoted part is an argument too
  bool quoted = false;
  for (std::size_t at = SkipProgramName(commandLine); at < commandLine.size(); ++at) {
    const char16_t c = commandLine[at];
    if (c == u'"') {
      quoted = !quoted;
      inArgument = true;
    } else if (IsBlank(c) && !quoted) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

StartArguments ParseStartArguments(std::u16string_view commandLine) {
  const std::vector<std::u16string> arguments = SplitCommandLine(commandLine);
  StartArguments start;
  if (arguments.empty()) return start;
  const std::u16string_view first = arguments[0];
  constexpr std::u16string_view kOut = u"--out";
  if (first == kOut && arguments.size() == 2) {
    start.outputFolder = WithoutSeparatorsAtEnd(arguments[1]);
  } else if (first.starts_with(u"--out=") && arguments.size() == 1) {
    start.outputFolder = WithoutSeparatorsAtEnd(first.substr(kOut.size() + 1));
  } else if (!first.starts_with(u"--") && arguments.size() == 1) {
    start.outputFolder = WithoutSeparatorsAtEnd(first);
  } else {
    // "--out" alone, or followed by more than one argument, or anything else.
    start.notUnderstood = first == kOut && arguments.size() > 2 ? arguments[2] : arguments[0];
  }
  return start;
}

}  // namespace tarnwick
