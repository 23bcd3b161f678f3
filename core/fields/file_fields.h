// Fields inside the files a template writes: "{项目名称}" in a text file or
// an office document becomes the project's own name, as it does in entry
// names (core/template_fields.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/fields/template_fields.h"
#include "core/text/text.h"

namespace tarnwick {

// Files larger than this are written as they are.
inline constexpr std::uint64_t kFieldFileLimit = std::uint64_t{64} * 1024 * 1024;

// True when a file of this name is of a kind whose content is filled: text
// files (.txt .csv .md .ini .html .htm .xml .json) and office documents
// (.docx .xlsx .pptx), the extension in any case. Only such files are
// held before they are written: an office document whole, a text file from
// the first place a field may stand on.
bool HoldsFillableContent(TextView fileName);
// True for the text files among them, which are filled as they come
// (TextFieldStream), not read whole.
bool IsFilledAsText(TextView fileName);

enum class FieldFillOutcome {
  Unchanged,   // no field, not a filled kind, empty or too large: the bytes as they are
  Filled,      // `bytes` holds the filled content
  CannotFill,  // `reason` tells why; the file is written as it is
};

struct FieldFill {
  FieldFillOutcome outcome = FieldFillOutcome::Unchanged;
  std::string bytes;
  Text reason;
};

// The content of the file `fileName` (its name in the template, fields
// already replaced or not: only the extension counts) with its fields
// replaced by `values`. An unknown "{...}" stays as it is.
FieldFill FillFieldsInFile(TextView fileName, std::string_view bytes,
                           const TemplateFieldValues& values);

}  // namespace tarnwick
