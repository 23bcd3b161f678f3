/*
 * Exports, imports and resets the settings file, with a message for each outcome. Import and reset
 * go through ReplaceSettingsFile, which takes an exclusive lock on the settings file and keeps a
 * backup. Only then does it run the command's own write or delete, so a failure at any step leaves
 * the old file in place and is reported once. After a successful replace, RestartOrShowTheFile
 * starts the program anew or, when that fails, reloads the window from disk. Export instead stores
 * the window's settings and writes the stored file's bytes to the chosen folder.
 */
#include "ui/settings_file_buttons.h"

#include <functional>

#include "core/text/message_text.h"
#include "settings/control_states.h"
#include "settings/settings_store.h"
#include "ui/main_window_description.h"

namespace tarnwick {
namespace {

// How long the commands wait for a store of another instance to finish.
constexpr int kLockTimeoutMilliseconds = 10000;

// An empty reason adds nothing, so a message never ends in a dangling colon.
Text WithReason(Text message, TextView reason) {
  if (!reason.empty()) message += Text("：") + Text(reason);
  return message;
}

// Keeps the settings file as its backup; true when there was none to keep
// or it was kept. `kept` tells which.
bool KeepBackup(HostServices& host, const Text& settingsPath, bool& kept) {
  kept = false;
  // A missing settings file is not a failure: nothing needs keeping, and `kept` stays false, which
  // later leaves the backup sentence out of the message.
  if (!host.FileExists(settingsPath)) return true;
  if (!host.CopyFileTo(settingsPath, BackupPathOf(settingsPath))) return false;
  kept = true;
  return true;
}

// Returns only when the program could not restart: the window then shows
// what is now on disk, so that closing it stores that.
void RestartOrShowTheFile(ControlModel& window, HostServices& host) {
  static_cast<void>(RestartProgram(host, host, host));
  // Resetting to start states first means any state the file does not set takes its start value,
  // instead of keeping what the window showed.
  ResetToStartStates(window);
  static_cast<void>(RestoreSettings(host, host, window));
  window.ShowMessage(kRestartFailedMessage, MessageKind::Error);
}

}  // namespace

Text ExportFailedMessage(TextView target, TextView reason) {
  return WithReason("导出配置失败，未能写入 " + Text(target), reason);
}

Text ExportDoneMessage(TextView target) {
  return WrappedForMessage("配置已导出到：\n" + Text(target));
}

Text ResetQuestion(TextView backup) {
  Text question =
      "要重置全部设置吗？\n\n命名元素、日期格式、分隔符号、自定字符、甲方名称和专业名称的列表、"
      "生成路径、自定义模板、编号格式和记入项目台账都将恢复为初次启动时的样子，程序随后重新启动。"
      "\n\n";
  question += backup.empty() ? Text("目前没有保存的配置，无需备份。")
                             : "原来的配置会先备份为：\n" + Text(backup);
  return WrappedForMessage(question);
}

Text ImportRefusedMessage(TextView file, ImportRefusal refusal) {
  const Text start = "未导入 " + Text(file) + "：";
  switch (refusal) {
    case ImportRefusal::None:
      return {};
    case ImportRefusal::Unreadable:
      return start + "文件无法读取。";
    case ImportRefusal::TooLarge:
      return start + "文件大于 1 MB，不是配置文件。";
    case ImportRefusal::NotText:
      return start + "文件不是 GBK 编码的文本，不是配置文件。";
    case ImportRefusal::NoKnownValues:
      return start + "文件中没有本程序的配置项。";
  }
  // Reached only for a value outside the listed refusals; it also yields no message.
  return {};
}

Text SettingsReplacedMessage(TextView what, TextView backup) {
  Text message(what);
  if (!backup.empty()) message += "原来的配置已保存为 " + Text(backup) + "。";
  return message + "程序将重新启动。";
}

// Under the settings lock: keeps the backup, then runs `replace`, which
// answers what failed or nothing. Every failure is told, prefixed with
// what was not done ("未导入", "未重置"); true when all went well.
bool ReplaceSettingsFile(ControlModel& window, HostServices& host, const Text& settingsPath,
                         const Text& notDone, bool& backupKept,
                         const std::function<Text()>& replace) {
  // The lock waits up to 10 seconds for another instance's store; without it, neither the backup
  // nor the replace runs.
  const std::unique_ptr<FileLock> lock =
      host.LockExclusively(settingsPath, kLockTimeoutMilliseconds);
  Text failure;
  if (!lock) {
    failure = "配置文件 " + settingsPath + " 正被占用";
  } else if (!KeepBackup(host, settingsPath, backupKept)) {
    failure = "未能把原来的配置备份为 " + BackupPathOf(settingsPath);
  } else {
    // Runs only once the lock is held and the backup kept, so a refused lock or a failed backup
    // leaves the settings file untouched.
    failure = replace();
  }
  if (failure.empty()) return true;
  // The message starts with `notDone`, then what failed, then the host's last error text when
  // there is one.
  window.ShowMessage(WithReason(notDone + "：" + failure, host.LastErrorMessage()),
                     MessageKind::Error);
  return false;
}

void ExportSettings(ControlModel& window, HostServices& host) {
  // The export must follow a successful store, since it copies what the store wrote at
  // `stored.path`.
  const SettingsStoreResult stored = StoreSettings(host, host, window);
  if (!stored.Stored()) {
    window.ShowMessage(StoreFailureMessage(stored) + "未导出配置。", MessageKind::Error);
    return;
  }
  const Text folder = host.PickFolder(kExportFolderTitle, {});
  if (folder.empty()) return;
  const Text target = ExportTargetPathOf(folder);
  // The stored file is read into memory and written to the target in one atomic replace.
  const IniFileContent content = ReadIniFile(host, stored.path);
  if (content.status != IniFileContent::Status::Read) {
    window.ShowMessage(RestoreFailureMessage({content.status, stored.path}), MessageKind::Error);
    return;
  }
  if (!host.ReplaceFileAtomically(target, content.bytes)) {
    window.ShowMessage(ExportFailedMessage(target, host.LastErrorMessage()), MessageKind::Error);
    return;
  }
  window.ShowMessage(ExportDoneMessage(target), MessageKind::Information);
}

void ImportSettings(ControlModel& window, HostServices& host) {
  using control_names::kImportDialog;
  // Starts in Documents, where the settings live, not in the program's folder.
  const OpenFileDialogSetup setup{
      .title = "",
      .filter = kImportDialogFilter,
      .fileName = window.DialogFileName(kImportDialog),
      .initialFolder = host.SpecialFolderPath(SpecialFolder::Documents)};
  const std::optional<HostText> chosen = host.PickOpenFile(setup);
  if (!chosen) return;
  window.SetDialogFileName(kImportDialog, *chosen);

  Bytes bytes;
  // The bytes CheckImportFile fills are what the replace writes, so the chosen file is not read a
  // second time.
  const ImportRefusal refusal = CheckImportFile(host, window, *chosen, bytes);
  if (refusal != ImportRefusal::None) {
    window.ShowMessage(ImportRefusedMessage(*chosen, refusal), MessageKind::Warning);
    return;
  }
  const Text settingsPath = DocumentsSettingsPath(host);
  bool backupKept = false;
  if (!ReplaceSettingsFile(window, host, settingsPath, "未导入", backupKept, [&] {
        return host.ReplaceFileAtomically(settingsPath, bytes) ? Text()
                                                               : "未能写入配置文件 " + settingsPath;
      })) {
    return;
  }
  window.ShowMessage(SettingsReplacedMessage("已导入 " + *chosen + "。",
                                             backupKept ? BackupPathOf(settingsPath) : Text()),
                     MessageKind::Information);
  RestartOrShowTheFile(window, host);
}

void ResetSettings(ControlModel& window, HostServices& host) {
  const Text settingsPath = DocumentsSettingsPath(host);
  // The question names the backup only when there is a file to back up.
  if (!window.AskYesNo(
          ResetQuestion(host.FileExists(settingsPath) ? BackupPathOf(settingsPath) : Text()))) {
    return;
  }
  bool backupKept = false;
  if (!ReplaceSettingsFile(window, host, settingsPath, "未重置", backupKept, [&] {
        // A settings file that is already gone counts as deleted, so a reset with nothing to
        // delete still restarts.
        return !host.FileExists(settingsPath) || host.DeleteFileAt(settingsPath)
                   ? Text()
                   : "未能删除配置文件 " + settingsPath;
      })) {
    return;
  }
  window.ShowMessage(
      SettingsReplacedMessage("设置已重置。", backupKept ? BackupPathOf(settingsPath) : Text()),
      MessageKind::Information);
  RestartOrShowTheFile(window, host);
}

void BindSettingsCommands(MainWindowCommands& commands, ControlModel& window, HostServices& host) {
  commands.SetHandler(Command::ExportSettings, [&] { ExportSettings(window, host); });
  commands.SetHandler(Command::ImportSettings, [&] { ImportSettings(window, host); });
  commands.SetHandler(Command::ResetSettings, [&] { ResetSettings(window, host); });
}

}  // namespace tarnwick
