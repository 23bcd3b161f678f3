// Fields in the entry names of a template: "{项目名称}-进度表.xlsx" becomes
// the project's own name when the template fills a project folder.
#pragma once

#include <array>
#include <cstddef>

#include "core/naming/naming_values.h"
#include "core/text/text.h"

namespace tarnwick {

// The values of one run that fields stand for.
struct TemplateFieldValues {
  Text creationDate;      // {创建日期}: the date in the chosen date format
  Text projectCity;       // {项目城市}
  Text cityInitials;      // {城市首字母}
  Text clientName;        // {甲方名称}
  Text disciplineName;    // {专业名称}
  Text projectName;       // {项目名称}
  Text customCharacters;  // {自定字符}
  Text folderName;        // {文件夹名称}: the composed project-folder name
  // {项目编号}: the project number the run takes; empty when the name
  // holds none.
  Text projectNumber;
};

TemplateFieldValues TemplateFieldValuesOf(const NamingValues& values, const Text& folderName);

// One field: its "{...}" name and its value in a run.
struct TemplateField {
  TextView name;
  const Text* value;
};
inline constexpr std::size_t kTemplateFieldCount = 9;

// Every field with its value in `values`, in the order they are tried.
std::array<TemplateField, kTemplateFieldCount> TemplateFieldsOf(const TemplateFieldValues& values);

// The name with every field replaced by its value, left to right; a value
// is not searched for fields again. An unknown "{...}" stays as it is, and
// a field whose value is empty leaves nothing.
Text SubstituteFields(TextView name, const TemplateFieldValues& values);

// A check of one folder or file name: why it cannot be one, or empty.
using NameProblemCheck = Text (*)(TextView name);

// An entry's relative path ("\" between components) after its fields.
struct FieldedPath {
  Text relative;
  // Why the path cannot be used; empty when it can.
  Text problem;
  // The problem came from a field's value: the name is fine without it.
  bool causedByField = false;
};

// Substitutes the fields of every component of `relative` (when `values`
// is given) and checks each resulting component: it must not be empty or
// hold a separator, and must pass the same rules as any entry name and
// `check`, when given.
FieldedPath ApplyFields(TextView relative, const TemplateFieldValues* values,
                        NameProblemCheck check);

}  // namespace tarnwick
