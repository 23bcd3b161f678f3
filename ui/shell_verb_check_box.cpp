/*
 * Keeps the right-click check box in step with the registry. The box is set from what
 * ReadShellVerb reports both at start and after each switch, so after a failed add or remove it
 * shows the registry's state rather than the click.
 */
#include "ui/shell_verb_check_box.h"

#include "core/text/path.h"
#include "settings/shell_verb.h"
#include "ui/main_window_description.h"

namespace tarnwick {

using control_names::kShellVerbCheckBox;

void ShowShellVerbState(ControlModel& window, UserClassesRegistry& registry) {
  window.SetChecked(kShellVerbCheckBox, ReadShellVerb(registry).Everywhere());
}

void SwitchShellVerb(ControlModel& window, UserClassesRegistry& registry, TextView programPath) {
  if (window.IsChecked(kShellVerbCheckBox)) {
    if (!AddShellVerb(registry, programPath)) {
      window.ShowMessage("右键菜单项“" + Text(kShellVerbCaption) +
                             "”未能添加：注册表 HKEY_CURRENT_USER\\Software\\Classes 无法写入。",
                         MessageKind::Error);
    }
  } else if (!RemoveShellVerb(registry)) {
    window.ShowMessage("右键菜单项“" + Text(kShellVerbCaption) +
                           "”未能全部删除：注册表 HKEY_CURRENT_USER\\Software\\Classes "
                           "中仍有它的项。",
                       MessageKind::Error);
  }
  // Re-reading after a failed add may leave the box unticked, and after a failed remove still
  // ticked.
  ShowShellVerbState(window, registry);
}

void BindShellVerbCheckBox(MainWindowCommands& commands, ControlModel& window,
                           UserClassesRegistry& registry, FileHost& files, SystemHost& system) {
  const Text programPath = JoinedUnchecked(system.ProgramDirectory(), system.ProgramFileName());
  // A program path the system cannot give in code page 936 names no file:
  // the entry is better left as it is than pointed at nothing.
  if (files.FileExists(programPath)) RepairShellVerb(registry, files, programPath);
  ShowShellVerbState(window, registry);
  // The path is captured by value, and the window and registry by reference, so both must outlive
  // the commands.
  commands.SetHandler(Command::SwitchShellVerb, [&window, &registry, programPath] {
    SwitchShellVerb(window, registry, programPath);
  });
}

}  // namespace tarnwick
