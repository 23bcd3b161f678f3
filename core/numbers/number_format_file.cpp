/*
 * Writes the number format file as UTF-8 with the byte-order mark, the explanation lines coming
 * first. It reads the file back as the first line that is neither empty nor starts with "#" once
 * blanks are trimmed.
 */
#include "core/numbers/number_format_file.h"

#include "core/text/csv_records.h"
#include "host/code_page.h"

namespace tarnwick {
namespace {

constexpr char kExplanation[] =
    "# 本文件夹中项目编号的格式（编号格式）。在这里创建项目的每台电脑都按这一格式编号，\r\n"
    "# 不论各自设置中的编号格式如何。修改格式会开始一个新的编号序列，请谨慎修改。\r\n"
    "# 以 # 开头的行是说明，下面第一行其他文字就是格式。\r\n";

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Text NumberFormatFileBytes(TextView format) {
  // The explanation and the format are code page 936 texts, converted together to UTF-8 after the
  // mark.
  return Text(kUtf8Mark) + Utf8FromCp936(Text(kExplanation) + Text(format) + "\r\n");
}

std::optional<Text> NumberFormatInFile(TextView bytes) {
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  // Bytes that are not well-formed UTF-8 are taken as code page 936 as they stand.
  const Text text = IsUtf8(bytes) ? Cp936FromUtf8(bytes) : Text(bytes);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == Text::npos) end = text.size();
    std::size_t first = start;
    std::size_t last = end;
    while (first < last && IsBlankByte(text[first])) ++first;
    // Blanks are single bytes that no second byte of a character equals.
    while (last > first && IsBlankByte(text[last - 1])) --last;
    // A line whose first non-blank byte is "#" is skipped even when indented.
    if (first < last && text[first] != '#') return text.substr(first, last - first);
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace tarnwick
