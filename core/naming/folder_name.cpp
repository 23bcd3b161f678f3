/*
 * Turns the naming values and the six chosen slot kinds into the folder name. ElementValueOf maps
 * each slot's kind to one field of NamingValues, and ComposeFolderName walks the slots in order,
 * appending each value with the separator before it.
 */
#include "core/naming/folder_name.h"

namespace tarnwick {

Text ElementValueOf(const NamingValues& values, std::optional<ElementKind> kind) {
  if (!kind) return {};
  switch (*kind) {
    case ElementKind::CreationDate:
      return values.dateStamp;
    case ElementKind::ProjectCity:
      return values.city;
    case ElementKind::CityInitials:
      return values.cityInitials;
    case ElementKind::ClientName:
      return values.clientName;
    case ElementKind::DisciplineName:
      return values.disciplineName;
    case ElementKind::ProjectName:
      return values.projectName;
    case ElementKind::CustomCharacters:
      return values.customCharacters;
    case ElementKind::ProjectNumber:
      return values.projectNumber;
    case ElementKind::SeparatorItem:
    case ElementKind::LeaveBlank:
      return {};
  }
  // Reached only when the kind holds a value that none of the cases names; it then yields empty,
  // like the blank kinds.
  return {};
}

Text ComposeFolderName(const NamingValues& values, const SlotKinds& slotKinds, TextView separator) {
  Text name;
  for (std::size_t slot = 0; slot < slotKinds.size(); ++slot) {
    // Example: slots ProjectCity, LeaveBlank, ProjectName with separator "-", city "北京" and name
    // "X" give "北京-X", since the blank slot adds nothing.
    const Text value = ElementValueOf(values, slotKinds[slot]);
    // Slot 1 never gets a separator, an empty value never does.
    if (slot > 0 && !value.empty()) name.append(separator);
    name.append(value);
  }
  return name;
}

}  // namespace tarnwick
