// Where a window is and what its text needs: rectangles on the screen, containment and centring,
// and the size of a control's text in the control's own font.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>

namespace quelmar::test {

inline RECT ScreenRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

inline bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Both centres within `slack` pixels of each other, across and down (halves of a pixel count).
inline bool CentredOn(const RECT& inner, const RECT& outer, int slack = 2) {
    return std::abs((inner.left + inner.right) - (outer.left + outer.right)) <= 2 * slack &&
           std::abs((inner.top + inner.bottom) - (outer.top + outer.bottom)) <= 2 * slack;
}

// The work area of the screen the window is on.
inline RECT WorkAreaOf(HWND w) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(w, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

// The control's text, on one line, in the control's own font.
inline SIZE TextSize(HWND w) {
    const int n = GetWindowTextLengthW(w);
    std::wstring text(size_t(n > 0 ? n : 0) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(w, text.data(), int(text.size()))));
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return size;
}

}  // namespace quelmar::test
