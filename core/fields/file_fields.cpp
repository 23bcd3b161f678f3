/*
 * Decides from a file's extension whether its content is filled. It routes the bytes of such a
 * file to the plain-text filler, or to the office-document filler with the matching document kind.
 * Files of other kinds, empty files and files over kFieldFileLimit come back as the default
 * FieldFill, which is Unchanged.
 */
#include "core/fields/file_fields.h"

#include <array>
#include <optional>

#include "core/fields/office_fields.h"
#include "core/fields/text_file_fields.h"

namespace tarnwick {
namespace {

enum class FilledKind { PlainText, Word, Excel, PowerPoint };

// The extension in ASCII lower case, without its dot.
Text ExtensionOf(TextView fileName) {
  // Takes the last dot that is a whole single-byte character, since only single-byte characters
  // are looked at. "Plan.v2.DOCX" gives "docx"; a name without a dot gives an empty text, which
  // matches no kind.
  std::size_t dot = Text::npos;
  ForEachCharacter(fileName, [&](std::size_t i, std::size_t length) {
    if (length == 1 && fileName[i] == '.') dot = i;
  });
  if (dot == Text::npos) return {};
  Text extension(fileName.substr(dot + 1));
  for (char& c : extension) {
    // Only ASCII letters are lowered, which is all the table below needs.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

std::optional<FilledKind> FilledKindOf(TextView fileName) {
  static constexpr std::array<std::pair<TextView, FilledKind>, 11> kKinds{{
      {"txt", FilledKind::PlainText},
      {"csv", FilledKind::PlainText},
      {"md", FilledKind::PlainText},
      {"ini", FilledKind::PlainText},
      {"html", FilledKind::PlainText},
      {"htm", FilledKind::PlainText},
      {"xml", FilledKind::PlainText},
      {"json", FilledKind::PlainText},
      {"docx", FilledKind::Word},
      {"xlsx", FilledKind::Excel},
      {"pptx", FilledKind::PowerPoint},
  }};
  // Compared whole, so "htmlx" or "doc" matches nothing.
  const Text extension = ExtensionOf(fileName);
  for (const auto& [candidate, kind] : kKinds) {
    if (extension == candidate) return kind;
  }
  return std::nullopt;
}

}  // namespace

bool HoldsFillableContent(TextView fileName) { return FilledKindOf(fileName).has_value(); }

bool IsFilledAsText(TextView fileName) { return FilledKindOf(fileName) == FilledKind::PlainText; }

FieldFill FillFieldsInFile(TextView fileName, std::string_view bytes,
                           const TemplateFieldValues& values) {
  const std::optional<FilledKind> kind = FilledKindOf(fileName);
  // An empty file holds no field: an empty document is a placeholder
  // (as the system's "new document" leaves it), not a damaged one.
  if (!kind || bytes.empty() || bytes.size() > kFieldFileLimit) return {};
  switch (*kind) {
    case FilledKind::PlainText:
      return FillFieldsInText(bytes, values);
    case FilledKind::Word:
      return FillFieldsInOfficeDocument(bytes, OfficeDocumentKind::Word, values);
    case FilledKind::Excel:
      return FillFieldsInOfficeDocument(bytes, OfficeDocumentKind::Excel, values);
    case FilledKind::PowerPoint:
      return FillFieldsInOfficeDocument(bytes, OfficeDocumentKind::PowerPoint, values);
  }
  return {};
}

}  // namespace tarnwick
