// ModalWindow.h — showing a window of our own modally: its owner is disabled while the window is
// open, and the call returns when the window has been destroyed.
#pragma once
#include <windows.h>

namespace quelmar {

// Shows `window` (owned by `owner`) and runs messages until it is destroyed. WM_QUIT ends the
// wait and is posted again for the outer loop.
void RunModal(HWND window, HWND owner);

// Centres a window on its owner, or on its screen's work area when the owner is missing, hidden or
// minimised; either way it stays inside the work area of the screen it is centred on.
void CentreWindow(HWND window, HWND owner);

}  // namespace quelmar
