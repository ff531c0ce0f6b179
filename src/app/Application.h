// Application.h — the process entry's steps: platform test, splash, main window, message loop.
#pragma once
#include <windows.h>

namespace quelmar {

int RunApplication(HINSTANCE instance, int showCmd);

// Shows the refusal box and returns true on a platform outside the NT family.
bool RefusePlatform(const OSVERSIONINFOA& version);

}  // namespace quelmar
