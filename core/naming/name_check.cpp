#include "core/naming/name_check.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tarnwick {
namespace {

constexpr TextView kIdeographicSpace = "\xA1\xA1";

// A character that no folder or file name may hold, as text for a message.
bool IsForbiddenInName(TextView character) {
  if (character.size() != 1) return false;
  const auto byte = static_cast<unsigned char>(character[0]);
  if (byte < 0x20) return true;
  return TextView("\\/:*?\"<>|").find(character[0]) != TextView::npos;
}

// A two-byte character whose bytes form no code page 936 character (or a
// lone lead byte at the end of the text).
bool IsMalformed(TextView character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  if (!IsLeadByte(lead)) return false;
  if (character.size() < 2) return true;
  const auto trail = static_cast<unsigned char>(character[1]);
  return lead == 0x80 || lead == 0xFF || trail < 0x40 || trail == 0x7F || trail == 0xFF;
}

// How a character is shown in a message: control characters by their code.
Text Shown(TextView character) {
  const auto byte = static_cast<unsigned char>(character[0]);
  if (character.size() == 1 && byte < 0x20) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return Text("控制字符 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
  }
  return "“" + Text(character) + "”";
}

bool IsBlank(TextView character) { return character == " " || character == kIdeographicSpace; }

Text AsciiUpper(TextView text) {
  Text upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any case, alone or before an
// extension: Windows opens the device instead of a file of that name.
bool IsDeviceName(TextView name) {
  const Text stem = AsciiUpper(name.substr(0, name.find('.')));
  static constexpr std::array<TextView, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (TextView device : kPlain) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// The first character of the text that no name may hold; empty if none.
Text FirstForbiddenCharacter(TextView text) {
  Text found;
  ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    const TextView character = text.substr(index, length);
    if (found.empty() && (IsForbiddenInName(character) || IsMalformed(character))) {
      found = character;
    }
  });
  return found;
}

Text CharacterProblem(TextView character) {
  if (IsMalformed(character)) return "含有无法识别的字符";
  return "含有不能用于名称的字符" + Shown(character);
}

// The last character of the text, or an empty view.
TextView LastCharacter(TextView text) {
  TextView last;
  ForEachCharacter(
      text, [&](std::size_t index, std::size_t length) { last = text.substr(index, length); });
  return last;
}

// The field a slot's element comes from, as the settings panel names it.
const char* FieldLabelOf(ElementKind kind) {
  switch (kind) {
    case ElementKind::CreationDate:
      return "创建日期";
    case ElementKind::ProjectCity:
      return "项目城市";
    case ElementKind::CityInitials:  // made from the city the user typed
      return "项目城市";
    case ElementKind::ClientName:
      return "甲方名称";
    case ElementKind::DisciplineName:
      return "专业名称";
    case ElementKind::ProjectName:
      return "项目名称";
    case ElementKind::CustomCharacters:
      return "自定字符";
    case ElementKind::ProjectNumber:
      return "编号格式";
    case ElementKind::SeparatorItem:
    case ElementKind::LeaveBlank:
      break;
  }
  return "文件夹名称";
}

struct NamePart {
  const char* field;
  Text value;
};

// The non-empty texts the name is made of, in the order they stand in it.
std::vector<NamePart> PartsOf(const NamingValues& values, const SlotKinds& slotKinds,
                              TextView separator) {
  std::vector<NamePart> parts;
  for (std::size_t slot = 0; slot < slotKinds.size(); ++slot) {
    const Text value = ElementValueOf(values, slotKinds[slot]);
    if (value.empty()) continue;
    if (slot > 0 && !separator.empty()) parts.push_back({"分隔符号", Text(separator)});
    parts.push_back({FieldLabelOf(*slotKinds[slot]), value});
  }
  return parts;
}

// The field a part came from, as a refusal names it; none for the name
// as a whole.
Text FieldOf(const NamePart& part) {
  return TextView(part.field) == "文件夹名称" ? Text() : Text(part.field);
}

bool ContainsCharacter(TextView text, TextView character) {
  bool found = false;
  ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    if (text.substr(index, length) == character) found = true;
  });
  return found;
}

Text EndingText(TextView character) { return character == "." ? "句点" : "空格"; }

}  // namespace

bool IsEmptyOrBlank(TextView text) {
  bool blank = true;
  ForEachCharacter(text, [&](std::size_t index, std::size_t length) {
    if (!IsBlank(text.substr(index, length))) blank = false;
  });
  return blank;
}

std::size_t Utf16LengthOf(TextView text) {
  // Every code page 936 character, one byte or two, is one UTF-16 unit.
  std::size_t units = 0;
  ForEachCharacter(text, [&](std::size_t, std::size_t) { ++units; });
  return units;
}

Text NameComponentProblem(TextView name) {
  if (name.empty() || IsEmptyOrBlank(name)) return "名称为空";
  if (name == "." || name == "..") return "名称不能是“" + Text(name) + "”";
  const Text forbidden = FirstForbiddenCharacter(name);
  if (!forbidden.empty()) return CharacterProblem(forbidden);
  const TextView last = LastCharacter(name);
  if (last == "." || last == " ") {
    return "名称末尾有" + EndingText(last) + "（Windows 会把它去掉）";
  }
  if (IsDeviceName(name)) return "“" + Text(name) + "”是 Windows 保留的设备名";
  const std::size_t units = Utf16LengthOf(name);
  if (units > kMaxNameUnits) {
    return "名称太长（" + NumberToText(static_cast<std::int64_t>(units)) + " 个字符，最多 " +
           NumberToText(static_cast<std::int64_t>(kMaxNameUnits)) + " 个）";
  }
  return {};
}

Text ForbiddenCharacterProblem(TextView text) {
  const Text forbidden = FirstForbiddenCharacter(text);
  return forbidden.empty() ? Text() : CharacterProblem(forbidden);
}

Text FolderNameProblem(TextView folderName, const NamingValues& values, const SlotKinds& slotKinds,
                       TextView separator) {
  return FolderNameRefusal(folderName, values, slotKinds, separator).message;
}

FieldRefusal FolderNameRefusal(TextView folderName, const NamingValues& values,
                               const SlotKinds& slotKinds, TextView separator) {
  if (IsEmptyOrBlank(values.projectName) &&
      std::find(slotKinds.begin(), slotKinds.end(), ElementKind::ProjectName) != slotKinds.end()) {
    return {kMissingProjectNameMessage, FieldLabelOf(ElementKind::ProjectName)};
  }
  const Text problem = NameComponentProblem(folderName);
  if (problem.empty()) return {};
  const std::vector<NamePart> parts = PartsOf(values, slotKinds, separator);
  if (folderName.empty() || IsEmptyOrBlank(folderName)) {
    return {kEmptyFolderNameMessage, {}};
  }
  if (folderName == "." || folderName == "..") {
    return {"文件夹名称不能是“" + Text(folderName) + "”，请修改命名元素。", {}};
  }

  const Text forbidden = FirstForbiddenCharacter(folderName);
  if (!forbidden.empty()) {
    for (const NamePart& part : parts) {
      if (ContainsCharacter(part.value, forbidden)) {
        return {Text(part.field) + CharacterProblem(forbidden) + "，请修改。", FieldOf(part)};
      }
    }
    return {"文件夹名称" + CharacterProblem(forbidden) + "，请修改。", {}};
  }
  const TextView last = LastCharacter(folderName);
  if (last == "." || last == " ") {
    // The last part ends the name: a separator never stands at the end.
    if (parts.empty()) {
      return {"文件夹名称末尾有" + EndingText(last) + "，Windows 会把它去掉，请删除。", {}};
    }
    return {
        Text(parts.back().field) + "末尾有" + EndingText(last) + "，Windows 会把它去掉，请删除。",
        FieldOf(parts.back())};
  }
  return {"文件夹名称不可用：" + problem + "。", {}};
}

Text OutputDirectoryProblem(TextView outputDirectory, PathStyle style) {
  if (outputDirectory.empty()) return kMissingOutputDirectoryMessage;
  TextView path = outputDirectory;
  if (path.starts_with("\\\\?\\")) path.remove_prefix(4);
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const bool drive = path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '\\';
  const bool unc = path.size() > 2 && path.starts_with("\\\\") && path[2] != '\\';
  const bool posix = style == PathStyle::Posix;
  const bool posixRoot = posix && (path.starts_with('/') || (path.starts_with('\\') && !unc));
  if (!drive && !unc && !posixRoot) {
    // The advice first: a long path must not push it out of a short line.
    return "请选择以盘符（如 D:\\）开头的生成路径：“" + Text(outputDirectory) + "”不是完整路径。";
  }
  const TextView rest = drive ? path.substr(3) : path.substr(posixRoot ? 1 : 2);
  Text bad;
  ForEachCharacter(rest, [&](std::size_t index, std::size_t length) {
    const TextView character = rest.substr(index, length);
    if (!bad.empty() || character == "\\" || (posix && character == "/")) return;
    if (IsForbiddenInName(character) || IsMalformed(character)) bad = character;
  });
  if (!bad.empty()) return "生成路径" + CharacterProblem(bad) + "，请修改。";
  return {};
}

}  // namespace tarnwick
