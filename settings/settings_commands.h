// The settings file as a whole: where an export goes, and starting the
// program anew so that imported or reset settings are loaded at its start.
#pragma once

#include <cstdint>
#include <optional>

#include "core/text/text.h"
#include "host/file_host.h"
#include "host/shell_host.h"
#include "host/system_host.h"
#include "settings/control_state_access.h"

namespace tarnwick {

// The exported copy's file name, and the title of the folder dialog that
// asks where it goes.
inline constexpr char kExportFileName[] = "Tarnwick配置文件.ini";
inline constexpr char kExportFolderTitle[] = "导出路径选择";

// The restart script, written into the program's directory; it deletes
// itself by this name from its current directory.
inline constexpr char kRestartScriptName[] = "Restart.bat";
inline constexpr int kDefaultRestartDelaySeconds = 2;

// The export's target in a folder: one backslash between folder and file
// name, none added when the folder already ends with one (a drive root such
// as "D:\"). An empty folder gives the bare file name.
Text ExportTargetPathOf(TextView folder);

// The given delay when it is 1 or more, otherwise the default of 2 seconds.
int RestartDelayOf(std::optional<std::int32_t> delaySeconds);

// The script's bytes: it pings the local host once a second for the delay,
// starts the program through `programPath` (a "%" in it doubled, as the
// command interpreter reads it) and deletes itself. Four lines separated
// by CR LF, no line break after the last.
Bytes RestartScriptOf(TextView programPath, int delaySeconds);

// The largest file that an import accepts (1 MiB).
inline constexpr std::size_t kImportFileLimit = std::size_t{1} << 20;

// The one backup kept of the settings file before an import or a reset
// replaces it: the settings path followed by ".bak".
Text BackupPathOf(TextView settingsPath);

// Why a file cannot be imported as settings.
enum class ImportRefusal {
  None,
  Unreadable,     // missing, a folder, or no access
  TooLarge,       // larger than kImportFileLimit
  NotText,        // not code page 936 text (a zero byte or no valid character sequence)
  NoKnownValues,  // no section of the settings file holding a value for one of the window's
                  // controls
};

// Checks a file chosen for import: readable, at most 1 MiB, code page 936
// text, and holding at least one value the window would restore. Gives the
// file's bytes when it passes.
ImportRefusal CheckImportFile(FileHost& host, const ControlStateAccess& window, const Text& path,
                              Bytes& bytes);

// True when the bytes are code page 936 text: no zero byte, every byte
// from 0x81 to 0xFE followed by a second byte from 0x40 to 0xFE other than
// 0x7F, and no lone 0x80 or 0xFF.
bool IsCodePage936Text(TextView bytes);

// Why a restart did not happen; the program goes on running.
enum class RestartFailure {
  ProgramFileMissing,  // nothing was written or started
  ScriptNotWritten,    // nothing was started
  ScriptNotStarted,    // the script was written and removed again
};

// Writes the restart script into the program's directory, starts it hidden
// without waiting and ends the process at once (no window events run).
// Returns only when the restart could not be set going.
[[nodiscard]] RestartFailure RestartProgram(
    FileHost& files, ShellHost& shell, SystemHost& system,
    std::optional<std::int32_t> delaySeconds = std::nullopt);

}  // namespace tarnwick
