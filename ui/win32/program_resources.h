// Resource numbers shared by the program's resource script and the code
// that loads them. Plain macros, so that the resource compiler reads them.
#pragma once

#define TARNWICK_ICON_RESOURCE 1
