// A creation request as the stored controls hold it: the window's own
// controls, or the settings the command-line tool restored into
// ControlValues and set its options on. The date and the two texts the
// window tracks come from the front end.
#pragma once

#include "core/naming/naming_values.h"
#include "settings/control_state_access.h"

namespace tarnwick {

// Read in the order of the run: date, city, the three free texts, date
// format, slots, separator, output directory, template, number format and
// register box.
CreationRequest RequestFromControls(const ControlStateAccess& controls, const CalendarDate& date,
                                    const Text& city, const Text& projectName);

}  // namespace tarnwick
