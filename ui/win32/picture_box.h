// A child window that shows an image decoded from the bytes of an image
// file, stretched to fill it; an animated GIF plays with the delays its
// file states. The mouse pointer over it is the hand, and a press of the
// left button is reported to the parent as a WM_COMMAND with the code
// kPictureBoxPressed.
#pragma once

#include <windows.h>

#include "host/host_services.h"

namespace tarnwick {

inline constexpr WORD kPictureBoxPressed = 0;

// Registers the window class once and creates a blank picture box.
HWND CreatePictureBox(HWND parent, int id, DWORD style);

// Decodes and shows the bytes; empty or undecodable bytes leave the box
// blank (and stop an animation that was playing).
void SetPictureBoxImage(HWND pictureBox, const Bytes& bytes);

// What the box shows: the number of frames of the image (0 when blank)
// and the frame on screen.
struct PictureBoxState {
  unsigned frameCount = 0;
  unsigned currentFrame = 0;
  int currentDelayMilliseconds = 0;  // 0 for a still image
};
PictureBoxState PictureBoxStateOf(HWND pictureBox);

}  // namespace tarnwick
