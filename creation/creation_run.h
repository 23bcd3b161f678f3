// The creation run's steps on the file system: the plan completed, the
// template read, then the project folder claimed, made and filled and its
// shortcut placed, and at the end the settings stored and the folder
// opened. A front end (the window, the command-line tool) builds the plan
// from its inputs, asks the user what the run needs to know and tells
// what the run has to tell, each in its own way.
//
// The run refuses to go on when the plan is refused (the output directory
// is not a usable absolute path, the folder name cannot be one folder
// name, a file stands where the folder would go), or the user's template
// is missing, not a ZIP archive or a folder that cannot be listed, or a
// field's value spoils an entry's name: nothing is written then. A project
// folder that exists already is only completed: what the template has and
// the folder lacks is added, nothing in it is replaced. Every step that
// fails is told, and the run stops before the shortcut when the project
// folder does not exist.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/templates/listed_template.h"
#include "creation/creation_outcome.h"
#include "creation/creation_plan.h"
#include "creation/project_number.h"
#include "creation/run_messages.h"
#include "host/file_host.h"
#include "host/shell_host.h"
#include "host/system_host.h"
#include "settings/control_state_access.h"

namespace tarnwick {

// The name of the built-in archive's copy in the Documents folder.
inline constexpr char kDefaultArchiveName[] = "文件夹模板.zip";

// The hosts a run asks: files and folders, the shell for the shortcut,
// the system for the special folders and the names in the register.
struct CreationHosts {
  FileHost& files;
  ShellHost& shell;
  SystemHost& system;
};

// The three of one host that is all of them, such as a program's whole host.
template <class AllHosts>
CreationHosts HostsOf(AllHosts& host) {
  return {host, host, host};
}

// One run, step by step in the order the user sees them. The steps before
// the claim refuse without writing anything; after it, every step that
// fails is told and the run goes on while there is a project folder. Check
// and Make ask the file system and touch nothing else, so a front end may
// run them on any thread.
class CreationRun {
 public:
  // `plan` as read from the front end's inputs, not yet completed by the host.
  CreationRun(CreationHosts hosts, const CreationRunOptions& options, CreationPlan plan);
  ~CreationRun();
  CreationRun(const CreationRun&) = delete;
  CreationRun& operator=(const CreationRun&) = delete;

  // Before anything is made: the plan completed (the next number, what
  // stands where the folder would go, similar projects) and the user's
  // template read whole.
  void Check();

  // Whether the run goes on: no refusal (`refuse` is told why), and a yes
  // from `ask` to the question about similar projects when there are any.
  bool Agreed(const std::function<void(const Text& refusal)>& refuse,
              const std::function<bool(const Text& question)>& ask);

  // The project folder claimed, made and filled, and its shortcut placed.
  void Make();

  // How a front end tells what the run has to tell: a refusal (nothing was
  // made), or the run's messages gathered since the last telling, joined by
  // blank lines, which tell of a failure or only inform.
  enum class Told { Refusal, Failure, Information };
  using Teller = std::function<void(const Text& text, Told kind)>;

  // The steps after Make: the register's refusal told, or, with the
  // project folder there, the settings of `settings` stored where the
  // options say, what there is to tell told before the folder opens in the
  // file manager (its window would cover a message shown after it), and
  // again when it could not be opened. Returns whether the project folder
  // is there.
  bool Finish(const ControlStateAccess& settings, const Teller& tell);

  // Why the register refused the project, when it did: nothing was made.
  const Text& ClaimRefusal() const { return claimRefusal_; }
  // The input the refusal Agreed told is about, as the window labels it;
  // empty when it names none.
  const Text& RefusedField() const { return refusedField_; }
  const CreationPlan& plan() const { return plan_; }
  CreationOutcome& outcome() { return outcome_; }
  RunMessages& messages() { return messages_; }

 private:
  const Text& OwnTemplate() const { return plan_.request.templatePath; }
  // The template as messages name it.
  const Text& TemplateShownPath() const;
  void ListTemplate();
  bool FolderClaimed();
  void KeepBuiltInTemplateCopy();
  void MakeFolder();
  void FillFolder();
  bool FolderThere();
  void TellOfFolder();
  void PutShortcutOnDesktop();
  void StoreSettings(const ControlStateAccess& settings);
  void OpenFolder();
  void TellUntold(const Teller& tell);

  CreationHosts hosts_;
  const CreationRunOptions& options_;
  CreationPlan plan_;
  CreationOutcome outcome_;
  RunMessages messages_;
  TemplateFillOptions fill_;
  std::unique_ptr<ListedTemplate> template_;  // the user's or the built-in
  std::optional<NumberClaim> claim_;
  Text documents_;
  Text builtInPath_;  // the built-in archive's copy in Documents, when there is one
  // Why the project folder could not be made, as the system says.
  Text folderReason_;
  bool templateDone_ = false;
  // Why the run stops, found by Check or Make and told by the front end.
  Text templateRefusal_;
  Text claimRefusal_;
  Text refusedField_;
};

// The file-manager command line for a folder; the path is quoted, so that a
// comma or leading blanks in a folder name cannot send it elsewhere.
Text FileManagerCommandOf(const Text& folderPath);

}  // namespace tarnwick
