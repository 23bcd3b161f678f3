// Whether a text can be one folder or file name on Windows, and whether a
// composed project-folder name and its output folder are safe to create:
// nothing may nest folders, climb out of the output folder, be renamed by
// the file system (trailing dots and spaces) or hit a device name.
#pragma once

#include "core/naming/folder_name.h"
#include "core/naming/naming_values.h"
#include "core/text/path.h"

namespace tarnwick {

// What the user is told for the two plainest refusals.
inline constexpr char kMissingOutputDirectoryMessage[] = "请先选择生成路径。";
inline constexpr char kEmptyFolderNameMessage[] =
    "文件夹名称为空：请填写项目信息，或在“设置>>”中选择命名元素。";
// A naming slot holds the project name and the box is empty or blank.
inline constexpr char kMissingProjectNameMessage[] = "请填写项目名称。";

// The longest name of one folder or file, in UTF-16 units.
inline constexpr std::size_t kMaxNameUnits = 255;
// The longest path that Explorer and most programs open.
inline constexpr std::size_t kMaxUsualPathUnits = 259;

// Why a text cannot be one folder or file name; empty when it can. The
// reason shows the offending character ("含有不能用于名称的字符“/”").
Text NameComponentProblem(TextView name);

// Why a part of a name holds a character that no name may hold, as
// NameComponentProblem says it; empty when it holds none.
Text ForbiddenCharacterProblem(TextView text);

// Why the composed folder name cannot be created, naming the field
// (项目城市, 项目名称, 甲方名称, 专业名称, 自定字符, 分隔符号, ...) that
// brought the offending character; empty when the name is fine. A name
// that a slot means to hold the project name in is refused while that name
// is empty or blank, however well the rest composes; an empty city is no
// reason (a project may have none).
Text FolderNameProblem(TextView folderName, const NamingValues& values, const SlotKinds& slotKinds,
                       TextView separator);
// The same with the field it names, as the window labels it, so that the
// window can take the user there; no field when the refusal is about the
// name as a whole.
struct FieldRefusal {
  Text message;
  Text field;
};
FieldRefusal FolderNameRefusal(TextView folderName, const NamingValues& values,
                               const SlotKinds& slotKinds, TextView separator);

// Why the text cannot be an output folder: not absolute (a drive letter
// with a backslash, or a UNC path; for the POSIX host, a path from its root,
// where "/" separates folders too)
// or holding a character no path may hold.
Text OutputDirectoryProblem(TextView outputDirectory, PathStyle style = PathStyle::Windows);

// True when the text is empty or holds only spaces, half or full width.
bool IsEmptyOrBlank(TextView text);

// The length of a code page 936 text in UTF-16 units.
std::size_t Utf16LengthOf(TextView text);

}  // namespace tarnwick
