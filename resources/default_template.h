// The built-in folder template: a ZIP archive of eighteen empty directories
// with code page 936 names, written to the Documents folder and extracted
// into every new project folder unless the user names an archive of their
// own. Its bytes are resources/default_template.zip, made by
// tools/template/make_default_template.py.
#pragma once

#include <string_view>

namespace tarnwick {

extern const std::string_view DefaultTemplateArchive;

}  // namespace tarnwick
