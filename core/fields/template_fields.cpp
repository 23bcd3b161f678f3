/*
 * Replaces "{...}" fields in template entry names with one run's values, then checks the resulting
 * path. TemplateFieldValuesOf copies the run's naming values, TemplateFieldsOf pairs each field
 * name with a pointer into them, and SubstituteFields scans a name against that list. ApplyFields
 * runs the substitution over every component of a relative path, keeps only the first problem it
 * meets, and records whether the substituted value caused that problem.
 */
#include "core/fields/template_fields.h"

#include <vector>

#include "core/text/path.h"
#include "core/zip/zip_entry_name.h"

namespace tarnwick {

std::array<TemplateField, kTemplateFieldCount> TemplateFieldsOf(const TemplateFieldValues& values) {
  // The pointers point into `values`, so the returned array is usable only while `values` lives.
  // The order of the entries is the order SubstituteFields tries them in, and the first one that
  // matches wins.
  return {{{"{创建日期}", &values.creationDate},
           {"{项目城市}", &values.projectCity},
           {"{城市首字母}", &values.cityInitials},
           {"{甲方名称}", &values.clientName},
           {"{专业名称}", &values.disciplineName},
           {"{项目名称}", &values.projectName},
           {"{自定字符}", &values.customCharacters},
           {"{文件夹名称}", &values.folderName},
           {"{项目编号}", &values.projectNumber}}};
}

namespace {

// Why one component cannot be used; empty when it can.
Text ComponentProblem(TextView component, NameProblemCheck check) {
  if (check) {
    Text problem = check(component);
    if (!problem.empty()) return problem;
  }
  if (component.empty()) return "名称为空";
  if (HoldsSeparator(component) || !IsAcceptableEntryComponent(component)) {
    return "“" + Text(component) + "”不能用作文件或文件夹名称";
  }
  return {};
}

}  // namespace

TemplateFieldValues TemplateFieldValuesOf(const NamingValues& values, const Text& folderName) {
  TemplateFieldValues fields;
  fields.creationDate = values.dateStamp;
  fields.projectCity = values.city;
  fields.cityInitials = values.cityInitials;
  fields.clientName = values.clientName;
  fields.disciplineName = values.disciplineName;
  fields.projectName = values.projectName;
  fields.customCharacters = values.customCharacters;
  fields.folderName = folderName;
  fields.projectNumber = values.projectNumber;
  return fields;
}

Text SubstituteFields(TextView name, const TemplateFieldValues& values) {
  const auto fields = TemplateFieldsOf(values);
  Text result;
  std::size_t i = 0;
  while (i < name.size()) {
    bool replaced = false;
    if (name[i] == '{') {
      for (const auto& [field, value] : fields) {
        // The field name is compared against the input name, never against `result`, so text that
        // a value brings in is not scanned again. Example: with an empty projectNumber,
        // "{项目编号}.txt" becomes ".txt".
        if (name.substr(i, field.size()) == field) {
          result += *value;
          i += field.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) {
      // A whole character is copied at a time, so an unmatched position never splits a multi-byte
      // character.
      const std::size_t length = CharacterLengthAt(name, i);
      result.append(name.substr(i, length));
      i += length;
    }
  }
  return result;
}

FieldedPath ApplyFields(TextView relative, const TemplateFieldValues* values,
                        NameProblemCheck check) {
  FieldedPath path;
  bool first = true;
  for (TextView component : ComponentsOf(relative)) {
    const Text name = values ? SubstituteFields(component, *values) : Text(component);
    // Only the first failing component is reported. Later components are still substituted and
    // joined, so `relative` is always complete.
    if (path.problem.empty()) {
      path.problem = ComponentProblem(name, check);
      // A problem counts as caused by a field only if substitution changed the name and the raw
      // component passes the same checks.
      path.causedByField =
          !path.problem.empty() && name != component && ComponentProblem(component, check).empty();
    }
    path.relative = first ? name : JoinedUnchecked(path.relative, name);
    first = false;
  }
  return path;
}

}  // namespace tarnwick
