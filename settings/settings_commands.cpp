#include "settings/settings_commands.h"

#include <cstdlib>

namespace tarnwick {
namespace {

constexpr char kRestartScriptTemplate[] =
    "@echo off \r\n"
    "@ping 127.0.0.1 -n 秒数 >nul\r\n"
    "start \"\" \"<文件名>\"\r\n"
    "del Restart.bat";
constexpr char kProgramPathField[] = "<文件名>";
constexpr char kDelayField[] = "秒数";

// Replaces the first occurrence that starts at a character boundary.
Text ReplaceFirst(TextView text, TextView pattern, TextView replacement) {
  const std::size_t at = FindFrom(text, pattern, 1);
  if (at == 0) return Text(text);
  Text result(text.substr(0, at - 1));
  result.append(replacement);
  result.append(text.substr(at - 1 + pattern.size()));
  return result;
}

// True when the last character is a backslash; the trail byte of a
// two-byte character may be 0x5C too, and does not count.
bool EndsWithBackslash(TextView path) {
  bool last = false;
  ForEachCharacter(path, [&](std::size_t index, std::size_t length) {
    last = length == 1 && path[index] == '\\';
  });
  return last;
}

}  // namespace

Text ExportTargetPathOf(TextView folder) {
  if (folder.empty()) return kExportFileName;
  Text target(folder);
  if (!EndsWithBackslash(folder)) target.push_back('\\');
  return target + kExportFileName;
}

int RestartDelayOf(std::optional<std::int32_t> delaySeconds) {
  return delaySeconds && *delaySeconds >= 1 ? *delaySeconds : kDefaultRestartDelaySeconds;
}

Bytes RestartScriptOf(TextView programPath, int delaySeconds) {
  // The command interpreter expands "%" in a script line before it looks at
  // quotes; doubled, it stands for itself.
  const Text escapedPath = ReplaceAll(programPath, "%", "%%");
  const Text withPath = ReplaceFirst(kRestartScriptTemplate, kProgramPathField, escapedPath);
  return ReplaceFirst(withPath, kDelayField, NumberToText(delaySeconds));
}

RestartFailure RestartProgram(HostServices& host, std::optional<std::int32_t> delaySeconds) {
  const int delay = RestartDelayOf(delaySeconds);
  const Text directory = host.ProgramDirectory();
  const Text programFile = directory + "\\" + host.ProgramFileName();
  if (!host.FileExists(programFile)) return RestartFailure::ProgramFileMissing;
  // Without a short form (8.3 names switched off) the full path serves; the
  // script quotes it either way.
  Text programPath = host.ShortPathOf(programFile);
  if (programPath.empty()) programPath = programFile;

  const Text scriptPath = directory + "\\" + kRestartScriptName;
  if (!host.WriteFileBytes(scriptPath, RestartScriptOf(programPath, delay))) {
    return RestartFailure::ScriptNotWritten;
  }
  // Quoted, so that a directory with blanks cannot make the system try a
  // program named by the part before the first blank.
  if (!host.LaunchCommand("\"" + scriptPath + "\"", false, ShowMode::Hidden)) {
    host.DeleteFileAt(scriptPath);
    return RestartFailure::ScriptNotStarted;
  }
  host.TerminateSelf();
  std::abort();  // not reached: TerminateSelf ends the process
}

}  // namespace tarnwick
