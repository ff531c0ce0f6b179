/*
 * Wraps the Win32 calls for child controls and hands out the fonts they share. CreateControl gives
 * a new control UiFont, and the text helpers pass between window text and std::string. The fonts
 * are function-local statics built by MakeFont on first use, so callers share the handles and must
 * not delete them.
 */
#include "win/Controls.h"

#include <vector>

#include "win/Dpi.h"
#include "win/WideText.h"

namespace quelmar {

HWND CreateControl(HWND parent, const char* className, const std::string& text, DWORD style, int x, int y,
                   int width, int height, int id, DWORD exStyle) {
    // For a WS_CHILD window the menu parameter carries the control's id, hence the cast.
    HWND w = CreateWindowExA(exStyle, className, text.c_str(), WS_CHILD | style, x, y, width, height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    // Without this message a standard control draws in the old system font.
    if (w) SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
    return w;
}

std::string GetWindowTextString(HWND window) {
    // The wide calls: their lengths are UTF-16 units, which is what the buffer is counted in.
    const int n = GetWindowTextLengthW(window);
    // The length leaves out the terminating NUL; the extra room holds it, even when n is 0.
    std::vector<wchar_t> buf(size_t(n > 0 ? n : 0) + 2);
    const int got = GetWindowTextW(window, buf.data(), int(buf.size()));
    return FromWide(std::wstring_view(buf.data(), size_t(got > 0 ? got : 0)));
}

void SetWindowTextString(HWND window, const std::string& text) { SetWindowTextA(window, text.c_str()); }

// Tests the window's own style bit; IsWindowVisible would also be false while a parent is hidden.
bool IsVisible(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// SW_SHOWNA shows the window without activating it.
void SetVisible(HWND window, bool visible) { ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE); }

bool IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND button, bool checked) {
    SendMessageA(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

RECT ControlRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // GetWindowRect answers in screen coordinates; the rectangle's two corners are mapped as two
    // points.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void MoveControl(HWND window, int x, int y) {
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// A height of 0 keeps the message font's own height.
HFONT MakeFont(int height, int weight, bool underline) {
    NONCLIENTMETRICSA m{};
    m.cbSize = sizeof m;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
    LOGFONTA f = m.lfMessageFont;
    if (height) f.lfHeight = height;
    f.lfWeight = weight;
    f.lfUnderline = underline;
    return CreateFontIndirectA(&f);
}
}  // namespace

HFONT UiFont() {
    static HFONT f = MakeFont(0, FW_NORMAL, false);
    return f;
}
HFONT UiBoldFont() {
    static HFONT f = MakeFont(0, FW_BOLD, false);
    return f;
}
HFONT TitleFont() {
    // 18 pixels at 100 %; the message font already follows the screen's scaling.
    static HFONT f = MakeFont(-ScaleForDpi(18, SystemDpi()), FW_BOLD, false);
    return f;
}
HFONT UrlFont() {
    static HFONT f = MakeFont(0, FW_NORMAL, true);
    return f;
}
// Both fonts are made on the first call, whichever is asked for.
HFONT LinkFont(bool hot) {
    static HFONT plain = MakeFont(0, FW_BOLD, false);
    static HFONT underlined = MakeFont(0, FW_BOLD, true);
    return hot ? underlined : plain;
}

}  // namespace quelmar
