#include "app/WaitWindow.h"

#include "win/Controls.h"
#include "win/ModalWindow.h"
#include "../res/resource.h"

namespace quelmar {

namespace {
constexpr const char* kClass = "TWaitForm";
constexpr int kClientWidth = 281, kClientHeight = 69;
}  // namespace

TWaitForm::TWaitForm(HWND owner) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_WAIT);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        registered = true;
    }
    hwnd_ = CreateWindowExA(WS_EX_TOOLWINDOW, kClass, "Quelmar", WS_POPUP, 0, 0, kClientWidth, kClientHeight, owner,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd_) return;
    SetClassLongPtrA(hwnd_, GCL_STYLE, CS_DROPSHADOW);
    HWND picture = CreateControl(hwnd_, "STATIC", "", WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, 12, 18, 32, 32);
    SendMessageA(picture, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_QUELMAR), IMAGE_ICON,
                                                     32, 32, LR_SHARED)),
                 0);
    lblInfo = CreateControl(hwnd_, "STATIC", "Please wait, operation is in progress...", WS_VISIBLE | SS_NOPREFIX, 54, 26,
                            kClientWidth - 62, 20);
    SendMessageA(lblInfo, WM_SETFONT, reinterpret_cast<WPARAM>(UiBoldFont()), FALSE);
    CentreWindow(hwnd_, nullptr);
}

TWaitForm::~TWaitForm() {
    if (hwnd_) DestroyWindow(hwnd_);
}

void TWaitForm::Show() {
    ShowWindow(hwnd_, SW_SHOWNA);
    UpdateWindow(hwnd_);
}

LRESULT CALLBACK TWaitForm::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            // The 2-pixel outline round the notice.
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT r;
            GetClientRect(hwnd, &r);
            HBRUSH frame = CreateSolidBrush(RGB(0, 52, 102));
            for (int i = 0; i < 2; ++i) {
                FrameRect(dc, &r, frame);
                InflateRect(&r, -1, -1);
            }
            DeleteObject(frame);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_CTLCOLORSTATIC:
            SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace quelmar
