// The number format file (项目编号格式.txt) of an output folder: the one
// 编号格式 every workstation numbers that folder's projects in, whatever its
// own setting says, so that one folder never counts two series. It is a
// small text file beside the register that a user can read and edit in
// Notepad: lines starting with "#" explain it, the first other non-blank
// line is the format.
#pragma once

#include <optional>

#include "core/text/text.h"

namespace tarnwick {

inline constexpr char kNumberFormatFileName[] = "项目编号格式.txt";

// The file's bytes for a format: UTF-8 with a byte-order mark, CR LF, the
// explanation and then the format.
Text NumberFormatFileBytes(TextView format);

// The format the file names (a code page 936 text, blanks around it taken
// off); nothing when it names none. UTF-8, with or without the mark, and
// code page 936 (as Notepad saves as "ANSI" on a Chinese system) are read.
std::optional<Text> NumberFormatInFile(TextView bytes);

}  // namespace tarnwick
