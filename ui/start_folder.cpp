/*
 * Checks the folder the program was started with. It either writes that folder into the
 * output-folder box and names the project name box for the focus, or explains on the name line why
 * not.
 */
#include "ui/start_folder.h"

#include "ui/main_window_description.h"

namespace tarnwick {
namespace {

using namespace control_names;

void TellOnNameLine(ControlModel& window, const Text& text) {
  // A long path makes a long line: the tool tip holds it whole.
  window.SetLabelText(kNameLine, text, true);
  window.SetToolTip(kNameLine, text);
}

}  // namespace

Text StartFolderProblem(FileHost& host, const Text& folder, bool representable) {
  // An unrepresentable path is refused before the file system is asked about it.
  if (!representable) return "启动时给出的文件夹路径含有本程序无法使用的字符，生成路径未改变。";
  const Text quoted = "“" + folder + "”";
  switch (host.KindOf(folder)) {
    case FileKind::Directory:
      return {};
    case FileKind::Missing:
      return "启动时给出的文件夹" + quoted + "不存在或无法访问，生成路径未改变。";
    case FileKind::File:
      return "启动时给出的" + quoted + "是文件，不是文件夹，生成路径未改变。";
    default:
      return "启动时给出的" + quoted + "不是文件夹，生成路径未改变。";
  }
}

std::optional<Text> ApplyStartFolder(ControlModel& window, FileHost& host,
                                     const StartFolderRequest& request) {
  // An argument that is not understood wins over any folder: it is reported and nothing else is
  // applied.
  if (request.notUnderstood) {
    TellOnNameLine(window, "启动参数“" + *request.notUnderstood +
                               "”无法识别：可用 --out 文件夹，或只给一个文件夹路径。");
    return std::nullopt;
  }
  if (!request.folder) return std::nullopt;
  const Text problem = StartFolderProblem(host, *request.folder, request.folderRepresentable);
  if (!problem.empty()) {
    TellOnNameLine(window, problem);
    return std::nullopt;
  }
  // Writing the box raises its text-changed event: the name line follows.
  window.SetEditText(kOutputDirectoryBox, *request.folder);
  // The focus goes to the project name box, the next thing to type.
  return Text(kProjectNameBox);
}

}  // namespace tarnwick
