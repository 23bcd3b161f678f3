// Office documents made by real writers, with fields in them; see
// tools/office-fixtures/make_office_fixtures.py for what each holds.
#pragma once

#include <string_view>

namespace tarnwick::testing {

// python-docx: fields in the body, a table, the header, a text box, one
// spread over three runs (the first bold), and braces that are no field.
extern const std::string_view kWordFixture;
// openpyxl: the sheet {项目名称} with a shared string {甲方名称} (A1) and
// an inline string {专业名称} (A2); the sheet 总表 refers to A1 of it.
extern const std::string_view kExcelFixture;

}  // namespace tarnwick::testing
