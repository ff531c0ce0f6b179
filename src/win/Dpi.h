// Dpi.h — the screen's scaling. The program's windows are laid out in pixels at 96 dots per inch
// (100 %) and scaled to the dots per inch of the screen they are on: 144 at 150 %, 192 at 200 %.
#pragma once
#include <windows.h>

namespace quelmar {

inline constexpr UINT kDefaultDpi = 96;

// The dots per inch of the primary screen, as the program started.
UINT SystemDpi();
// The window's own (its screen's, where the system tells it: Windows 10 1607 and later), else the
// system's.
UINT WindowDpi(HWND window);

// A length laid out at 96 dots per inch, at `dpi`.
inline int ScaleForDpi(int value, UINT dpi) { return MulDiv(value, int(dpi), int(kDefaultDpi)); }

}  // namespace quelmar
