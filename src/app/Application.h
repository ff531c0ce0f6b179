// Application.h — the process entry's steps: splash, main window, message loop.
#pragma once
#include <windows.h>

namespace quelmar {

int RunApplication(HINSTANCE instance, int showCmd);

}  // namespace quelmar
