/*
 * Builds the notice in two passes: the constructor creates the window at a provisional size,
 * measures the text in it, then resizes it, adds the icon and text controls and centres it. It
 * stays hidden until Show is called. HandleMessage draws the outline with the dpi_ found during
 * construction and keeps the text's background white. If the window cannot be created, the
 * constructor stops early and lblInfo stays null.
 */
#include "app/WaitWindow.h"

#include <algorithm>
#include <cstring>

#include "win/Controls.h"
#include "win/Dpi.h"
#include "win/ModalWindow.h"
#include "win/ResourceOwners.h"
#include "../res/resource.h"

namespace quelmar {

namespace {

const WindowClass kClass{kWaitWindowClass, 0, IDC_WAIT, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))};
constexpr const char* kText = "Please wait, operation is in progress...";

// The layout at 96 dots per inch: the icon, then the text, with these margins, in a notice of at
// least the smallest size.
constexpr int kMarginX = 12, kMarginY = 18, kIconSize = 32, kIconTextGap = 10, kMarginRight = 16;
constexpr int kMinWidth = 281, kMinHeight = 69;

// Text is measured with the font selected into the device context, so this must be the font the
// label later gets. The font selection is declared after the context and therefore ends before it.
SIZE TextExtent(HWND window, HFONT font, const char* text) {
    SIZE size{};
    const WindowDC dc(window);
    SelectedObject fontInDc(dc.Get(), font);
    GetTextExtentPoint32A(dc.Get(), text, int(strlen(text)), &size);
    return size;
}

}  // namespace

WaitWindow::WaitWindow(HWND owner) {
    HWND hwnd = CreateHandle(kClass, WS_EX_TOOLWINDOW, "Quelmar", WS_POPUP, 0, 0, kMinWidth, kMinHeight, owner);
    if (!hwnd) return;
    // This sets the style of the window class, not of this window alone, and replaces the class's
    // previous style bits.
    SetClassLongPtrA(hwnd, GCL_STYLE, CS_DROPSHADOW);
    // The owner's scaling is preferred because the notice is centred on the owner.
    dpi_ = WindowDpi(owner ? owner : hwnd);
    const auto px = [this](int value) { return ScaleForDpi(value, dpi_); };

    const SIZE text = TextExtent(hwnd, UiBoldFont(), kText);
    const int iconSize = px(kIconSize), textLeft = px(kMarginX) + iconSize + px(kIconTextGap);
    // At 96 dots per inch the text starts at 12 + 32 + 10 = 54. A text 200 wide needs 54 + 200 +
    // 16 = 270, so the minimum of 281 holds; one 240 wide gives 310.
    const int width = std::max(px(kMinWidth), textLeft + int(text.cx) + px(kMarginRight));
    // With the 32 pixel icon as the taller part, 32 + 2 * 18 = 68, so the minimum of 69 decides.
    const int height = std::max(px(kMinHeight), std::max(iconSize, int(text.cy)) + 2 * px(kMarginY));
    SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    HWND picture = CreateControl(hwnd, "STATIC", "", WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, px(kMarginX),
                                 (height - iconSize) / 2, iconSize, iconSize);
    // LR_SHARED leaves the icon with the system, so nothing here destroys it.
    SendMessageA(picture, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_QUELMAR), IMAGE_ICON,
                                                     iconSize, iconSize, LR_SHARED)),
                 0);
    // Half of the right margin goes to the label as slack, so that a slightly wider drawing of the
    // text does not wrap.
    lblInfo = CreateControl(hwnd, "STATIC", kText, WS_VISIBLE | SS_NOPREFIX, textLeft, (height - text.cy) / 2,
                            width - textLeft - px(kMarginRight) / 2, text.cy);
    SendMessageA(lblInfo, WM_SETFONT, reinterpret_cast<WPARAM>(UiBoldFont()), FALSE);
    CentreWindow(hwnd, owner);
}

// SW_SHOWNA leaves the activation where it is, and UpdateWindow has a pending WM_PAINT handled at
// once instead of waiting for the message loop.
void WaitWindow::Show() {
    ShowWindow(Handle(), SW_SHOWNA);
    UpdateWindow(Handle());
}

LRESULT WaitWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            // The outline round the notice, 2 pixels at 100 %.
            PAINTSTRUCT ps;
            // BeginPaint also marks the area as painted; without it WM_PAINT would keep coming.
            HDC dc = BeginPaint(Handle(), &ps);
            RECT r;
            GetClientRect(Handle(), &r);
            const BrushHandle frame(CreateSolidBrush(RGB(0, 52, 102)));
            // FrameRect draws a line one pixel wide, so the thickness comes from frames nested
            // inside each other.
            for (int i = 0; i < ScaleForDpi(2, dpi_); ++i) {
                FrameRect(dc, &r, frame.Get());
                InflateRect(&r, -1, -1);
            }
            EndPaint(Handle(), &ps);
            return 0;
        }
        case WM_CTLCOLORSTATIC:
            SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace quelmar
