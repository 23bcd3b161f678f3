// The field values of one example run: project 某项目 in 北京, April 2023.
#pragma once

#include "core/fields/template_fields.h"

namespace tarnwick::testing {

inline TemplateFieldValues ExampleFieldValues() {
  TemplateFieldValues values;
  values.creationDate = "2304";
  values.projectCity = "北京";
  values.cityInitials = "BJ";
  values.clientName = "甲方";
  values.disciplineName = "建筑";
  values.projectName = "某项目";
  values.folderName = "2304BJ北京某项目";
  values.projectNumber = "2023-008";
  return values;
}

}  // namespace tarnwick::testing
