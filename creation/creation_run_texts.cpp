/*
 * Builds every text a creation run shows the user: refusals, failures and notes, each made of
 * fixed wording, shortened paths and counts. TemplateListingProblem copies a listing's status,
 * failed name and reason into a fill result and hands it to TemplateProblemMessage, so a template
 * that fails to list is told in the same words as one that fails to fill. An empty result means
 * there is nothing to tell, and callers add only texts that are not empty.
 */
#include "creation/creation_run_texts.h"

#include <cstdint>

#include "core/text/message_text.h"

namespace tarnwick {
namespace {

// Rounds up to whole mebibytes by adding one short of a megabyte before dividing: 0 bytes gives "0
// MB", 1 byte gives "1 MB", 1048577 bytes gives "2 MB".
Text MegabytesText(std::uint64_t bytes) {
  constexpr std::uint64_t kMegabyte = std::uint64_t{1024} * 1024;
  return NumberToText(static_cast<std::int64_t>((bytes + kMegabyte - 1) / kMegabyte)) + " MB";
}

}  // namespace

Text FieldSpoilsNameMessage(const Text& entryPath, const Text& problem) {
  return "模板中的“" + ShortenedPath(entryPath) + "”填入项目信息后不能用作名称：" + problem +
         "。请修改项目信息或模板。";
}

Text TemplateHoldsFolderMessage(const Text& templateFolder) {
  return "项目文件夹不能建在模板文件夹之内（否则模板会复制到自身中）。请选择模板文件夹以外的生成路"
         "径。"
         "模板文件夹：" +
         ShortenedPath(templateFolder);
}

Text TemplateListingProblem(const TemplateListing& listing, const Text& templatePath) {
  // A listed template has nothing to tell; otherwise only the three copied fields are set and the
  // rest of the fill result keeps its defaults.
  if (listing.status == TemplateFillStatus::Complete) return {};
  TemplateFillResult fill;
  fill.status = listing.status;
  fill.failedName = listing.failedName;
  fill.reason = listing.reason;
  return TemplateProblemMessage(fill, templatePath);
}

Text TemplateProblemMessage(const TemplateFillResult& fill, const Text& templatePath) {
  const Text shown = ShortenedPath(templatePath);
  switch (fill.status) {
    case TemplateFillStatus::Complete:
    case TemplateFillStatus::TargetNotCreated:  // told as the missing project folder
      return {};
    case TemplateFillStatus::TemplateMissing:
      return "找不到模板文件：" + shown;
    case TemplateFillStatus::TemplateNotAFile:
      return "模板不是普通文件（可能是管道或设备）：" + shown;
    // Both sizes are rounded up, so a disk with 300 KB free is shown as having 1 MB left.
    case TemplateFillStatus::DoesNotFit:
      return "磁盘空间不足：模板的文件需要 " + MegabytesText(fill.neededBytes) +
             "，项目文件夹所在的磁盘只剩 " + MegabytesText(fill.freeBytes) + "。模板：" + shown;
    case TemplateFillStatus::NotAnArchive:
      return "模板文件不是 ZIP 压缩包或已损坏：" + shown +
             (fill.failedName.empty() ? Text() : "（在“" + fill.failedName + "”处）");
    case TemplateFillStatus::PartlyFilled:
      // A folder template copies its entries and an archive extracts them, so the count and the
      // first refused entry are told in the matching words.
      if (fill.fromFolder) {
        return "模板文件夹未完整复制：" + NumberToText(fill.refused) +
               " 项未复制（链接、特殊文件或不能用作名称），第一项是“" + fill.firstRefused +
               "”。模板文件夹：" + shown;
      }
      return "模板未完整解压：" + NumberToText(fill.refused) + " 项未解压，第一项是“" +
             fill.firstRefused + "”。模板：" + shown;
    case TemplateFillStatus::WriteFailed:
      return "写入项目文件夹时出错：" + fill.failedName + "（" + fill.reason + "）";
    case TemplateFillStatus::TemplateUnreadable:
      // Without a failed name the template folder itself could not be listed; with one, a single
      // entry inside it could not be read.
      if (fill.failedName.empty()) {
        return "无法读取模板文件夹：" + shown + "（" + fill.reason + "）";
      }
      return "无法读取模板文件夹中的“" + fill.failedName + "”（" + fill.reason +
             "）。模板文件夹：" + shown;
    case TemplateFillStatus::TargetInsideTemplate:
      return TemplateHoldsFolderMessage(templatePath);
  }
  // Reached only by a status value that none of the cases above handles.
  return "模板未能完整解压到项目文件夹：" + shown;
}

Text FieldsNotFilledMessage(const TemplateFillResult& fill) {
  // Returns empty when every field was filled, so the run adds this message only when it has
  // something to say.
  if (fill.notFilled == 0) return {};
  return NumberToText(fill.notFilled) + " 个文件中的字段未能填入，已按模板原样写入，第一个是“" +
         fill.firstNotFilled + "”（" + fill.notFilledReason + "）。";
}

// The count is the total the caller passes, which includes the project folder's own path.
Text LongPathNote(std::size_t longestPathUnits) {
  return "注意：项目文件夹中最长的路径有 " +
         NumberToText(static_cast<std::int64_t>(longestPathUnits)) +
         " 个字符，超过 259 个字符的路径在资源管理器和许多程序中无法打开。"
         "可以选择更短的生成路径或名称。";
}

Text FolderNotCreatedMessage(const Text& folderPath, const Text& reason) {
  return "无法创建项目文件夹：" + ShortenedPath(folderPath) + "（" + reason + "）";
}

Text FolderCompletedNote(const Text& folderPath, int added, int kept) {
  return "项目文件夹已存在：" + ShortenedPath(folderPath) + "\n已补充模板中缺少的 " +
         NumberToText(added) + " 项，保留原有的 " + NumberToText(kept) + " 项，没有覆盖任何文件。";
}

Text NoDesktopMessage() { return "找不到桌面文件夹：未创建快捷方式。"; }

Text ShortcutFailedMessage(const Text& linkPath, const Text& reason) {
  return "无法在桌面创建快捷方式：" + ShortenedPath(linkPath) + "（" + reason + "）";
}

Text ShortcutRenamedNote(const Text& folderName, const Text& shortcutName) {
  return "桌面上的“" + folderName +
         "”是别的文件或指向别处的快捷方式，已保留；这个项目的快捷方式名为“" + shortcutName + "”。";
}

Text NoDocumentsForSettingsMessage() { return "找不到“文档”文件夹：设置未保存。"; }

Text FileManagerFailedMessage(const Text& folderPath) {
  return "无法打开文件管理器：" + ShortenedPath(folderPath);
}

}  // namespace tarnwick
