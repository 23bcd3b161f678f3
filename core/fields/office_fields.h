// Fields in office documents (Office Open XML packages: .docx, .xlsx,
// .pptx). The package is a ZIP archive of XML parts; the parts that hold
// the document's text are filled, every other part is copied as it is.
#pragma once

#include <string_view>

#include "core/fields/file_fields.h"

namespace tarnwick {

enum class OfficeDocumentKind { Word, Excel, PowerPoint };

// Word: the body, headers, footers, footnotes and endnotes (tables and
// text boxes are inside them). Excel: shared strings, inline strings and
// formulas of the sheets, sheet names and defined names of the workbook,
// the sheet titles of the document properties. PowerPoint: slides and
// their notes. A field whose characters are spread over several runs (as
// a word processor leaves it after editing) is found; its value goes into
// the run where it began, keeping that run's formatting, and its remaining
// characters are removed from the runs after it.
// A sheet name that a value makes invalid, a damaged or encrypted package,
// or a part that cannot be read: CannotFill, and the package stays whole.
FieldFill FillFieldsInOfficeDocument(std::string_view bytes, OfficeDocumentKind kind,
                                     const TemplateFieldValues& values);

}  // namespace tarnwick
