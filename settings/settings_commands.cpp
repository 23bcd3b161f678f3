/*
 * Builds the export path, backup path and restart script used around the settings file, checks a
 * file chosen for import, and restarts the program through a hidden batch script. CheckImportFile
 * reads the file under a size limit, checks its encoding, parses it with IniDocument and looks up
 * every control name the window reports. RestartProgram writes the script, launches it and ends
 * the process, removing the script when the launch fails.
 */
#include "settings/settings_commands.h"

#include <cstdlib>

#include "core/text/path.h"
#include "settings/settings_codec.h"
#include "settings/settings_store.h"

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
  const std::size_t at = FindInText(text, pattern);
  if (at == TextView::npos) return Text(text);
  Text result(text.substr(0, at));
  result.append(replacement);
  result.append(text.substr(at + pattern.size()));
  return result;
}

}  // namespace

Text ExportTargetPathOf(TextView folder) { return Joined(folder, kExportFileName); }

int RestartDelayOf(std::optional<std::int32_t> delaySeconds) {
  // Nothing, 0 or -3 give kDefaultRestartDelaySeconds; 5 gives 5.
  return delaySeconds && *delaySeconds >= 1 ? *delaySeconds : kDefaultRestartDelaySeconds;
}

Bytes RestartScriptOf(TextView programPath, int delaySeconds) {
  // The command interpreter expands "%" in a script line before it looks at
  // quotes; doubled, it stands for itself.
  const Text escapedPath = ReplaceAll(programPath, "%", "%%");
  // The delay field comes earlier in the template, so replacing it second still hits the
  // template's own field even when the path holds the same text.
  const Text withPath = ReplaceFirst(kRestartScriptTemplate, kProgramPathField, escapedPath);
  return ReplaceFirst(withPath, kDelayField, NumberToText(delaySeconds));
}

Text BackupPathOf(TextView settingsPath) { return Text(settingsPath) + ".bak"; }

bool IsCodePage936Text(TextView bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0 || byte == 0x80 || byte == 0xFF) return false;
    if (byte < 0x80) continue;
    if (i + 1 >= bytes.size()) return false;
    // The trail byte is consumed with its lead, so the loop skips it; a lead as the last byte was
    // refused just above.
    const auto trail = static_cast<unsigned char>(bytes[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

ImportRefusal CheckImportFile(FileHost& host, const ControlStateAccess& window, const Text& path,
                              Bytes& bytes) {
  const std::unique_ptr<ReadableFile> file = host.OpenForReading(path);
  if (!file) return ImportRefusal::Unreadable;
  Bytes content;
  char buffer[65536];
  while (const std::size_t n = file->Read(buffer, sizeof buffer)) {
    // Checked before appending, so content never exceeds kImportFileLimit and a larger file is not
    // read to its end.
    if (content.size() + n > kImportFileLimit) return ImportRefusal::TooLarge;
    content.append(buffer, n);
  }
  // A zero-byte read ends the loop both at end of file and on error; HasError tells them apart.
  if (file->HasError()) return ImportRefusal::Unreadable;
  if (!IsCodePage936Text(content)) return ImportRefusal::NotText;
  const IniDocument document = IniDocument::Parse(content);
  bool known = false;
  for (const ControlKind kind :
       {ControlKind::ComboBox, ControlKind::EditBox, ControlKind::CheckBox}) {
    for (const Text& name : window.ControlsOfKind(kind)) {
      // Once a value is found, || skips the remaining lookups: one known value in any of the three
      // sections is enough.
      known = known || document.RawValue(SectionNameOf(kind), name).has_value();
    }
  }
  if (!known) return ImportRefusal::NoKnownValues;
  // bytes is written only when the file passes every check.
  bytes = std::move(content);
  return ImportRefusal::None;
}

RestartFailure RestartProgram(FileHost& files, ShellHost& shell, SystemHost& system,
                              std::optional<std::int32_t> delaySeconds) {
  const int delay = RestartDelayOf(delaySeconds);
  const Text directory = system.ProgramDirectory();
  const Text programFile = JoinedUnchecked(directory, system.ProgramFileName());
  if (!files.FileExists(programFile)) return RestartFailure::ProgramFileMissing;
  // Without a short form (8.3 names switched off) the full path serves; the
  // script quotes it either way.
  Text programPath = files.ShortPathOf(programFile);
  if (programPath.empty()) programPath = programFile;

  const Text scriptPath = JoinedUnchecked(directory, kRestartScriptName);
  if (!files.WriteFileBytes(scriptPath, RestartScriptOf(programPath, delay))) {
    return RestartFailure::ScriptNotWritten;
  }
  // Quoted, so that a directory with blanks cannot make the system try a
  // program named by the part before the first blank.
  if (!shell.LaunchCommand("\"" + scriptPath + "\"", false, ShowMode::Hidden)) {
    // Otherwise a script that never ran would stay in the program directory.
    files.DeleteFileAt(scriptPath);
    return RestartFailure::ScriptNotStarted;
  }
  system.TerminateSelf();
  std::abort();  // not reached: TerminateSelf ends the process
}

}  // namespace tarnwick
