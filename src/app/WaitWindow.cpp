#include "app/WaitWindow.h"

#include "win/Controls.h"
#include "win/ModalWindow.h"
#include "win/ResourceOwners.h"
#include "../res/resource.h"

namespace quelmar {

namespace {
const WindowClass kClass{"TWaitForm", 0, IDC_WAIT, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))};
constexpr int kClientWidth = 281, kClientHeight = 69;
}  // namespace

TWaitForm::TWaitForm(HWND owner) {
    HWND hwnd = CreateHandle(kClass, WS_EX_TOOLWINDOW, "Quelmar", WS_POPUP, 0, 0, kClientWidth, kClientHeight, owner);
    if (!hwnd) return;
    SetClassLongPtrA(hwnd, GCL_STYLE, CS_DROPSHADOW);
    HWND picture = CreateControl(hwnd, "STATIC", "", WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, 12, 18, 32, 32);
    SendMessageA(picture, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_QUELMAR), IMAGE_ICON,
                                                     32, 32, LR_SHARED)),
                 0);
    lblInfo = CreateControl(hwnd, "STATIC", "Please wait, operation is in progress...", WS_VISIBLE | SS_NOPREFIX, 54, 26,
                            kClientWidth - 62, 20);
    SendMessageA(lblInfo, WM_SETFONT, reinterpret_cast<WPARAM>(UiBoldFont()), FALSE);
    CentreWindow(hwnd, nullptr);
}

void TWaitForm::Show() {
    ShowWindow(Handle(), SW_SHOWNA);
    UpdateWindow(Handle());
}

LRESULT TWaitForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            // The 2-pixel outline round the notice.
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), &ps);
            RECT r;
            GetClientRect(Handle(), &r);
            const BrushHandle frame(CreateSolidBrush(RGB(0, 52, 102)));
            for (int i = 0; i < 2; ++i) {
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
