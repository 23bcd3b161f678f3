// Looking at Tarnwick.exe's running main window from another process, as
// an accessibility tool does: its controls are found by their places.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <vector>

#include "core/text/text.h"

namespace tarnwick::testing {

// The main windows of Tarnwick.exe copies that other processes show now.
std::vector<HWND> OtherProgramsWindows();
// Ends the program that shows the window, without a close: nothing is stored.
void EndProgramOf(HWND window);
// Starts the window program with the arguments (they follow its quoted
// path); false when it could not be started.
bool StartProgram(const std::wstring& program, const std::wstring& arguments);

// The description's name of a child window of the main window, found by
// its place (client pixels at the window's DPI, the description's at 96
// DPI); "?" when no control is there.
const char* ControlNameAt(HWND window, HWND child);
// The child window of the named control; null when there is none.
HWND ControlOf(HWND window, TextView name);
// The text a child window shows, as code page 936.
Text WindowTextOf(HWND control);
// The description's name of the control with the window's keyboard focus
// (a part of a control counts as the control); "none" when none has it.
const char* FocusedControlOf(HWND window);
// The window with the keyboard focus in the main window's thread (an edit
// box, or the text field of a combo box); null when none has it.
HWND FocusedWindowOf(HWND window);

}  // namespace tarnwick::testing
#endif
