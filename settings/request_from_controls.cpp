/*
 * Fills a CreationRequest from the passed date, city and project name and from the stored
 * controls' current states, each read by name through ControlStateAccess. Combo selections become
 * a date format and six slot kinds through DateStampFormatAt and ElementKindAt.
 */
#include "settings/request_from_controls.h"

#include "settings/main_window_controls.h"

namespace tarnwick {

CreationRequest RequestFromControls(const ControlStateAccess& controls, const CalendarDate& date,
                                    const Text& city, const Text& projectName) {
  using namespace control_names;
  CreationRequest request;
  request.date = date;
  request.city = city;
  request.projectName = projectName;
  request.clientName = controls.ComboText(kClientBox);
  request.customCharacters = controls.EditText(kCustomCharactersBox);
  request.disciplineName = controls.ComboText(kDisciplineBox);
  request.dateFormat = DateStampFormatAt(controls.Selection(kDateFormatBox));
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // kSlotBoxes is in slot order, so slotKinds[0] comes from the slot 1 box.
    request.slotKinds[slot] = ElementKindAt(controls.Selection(kSlotBoxes[slot]));
  }
  request.separator = controls.EditText(kSeparatorBox);
  request.outputDirectory = controls.EditText(kOutputDirectoryBox);
  request.templatePath = controls.EditText(kTemplateBox);
  request.numberFormat = controls.EditText(kNumberFormatBox);
  request.recordEveryCreation = controls.IsChecked(kRegisterCheckBox);
  return request;
}

}  // namespace tarnwick
