/*
 * Reads the dots per inch of a window or the screen, falling back from the window to the system
 * and then to 96.
 */
#include "win/Dpi.h"

namespace quelmar {

UINT SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? UINT(dpi) : kDefaultDpi;
}

UINT WindowDpi(HWND window) {
    // Looked up by name: the call is missing before Windows 10 1607.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    // Zero covers a missing function, a null window and a failed call alike.
    const UINT dpi = getDpiForWindow && window ? getDpiForWindow(window) : 0;
    return dpi ? dpi : SystemDpi();
}

}  // namespace quelmar
