/*
 * Builds a fixed-size modal dialog in code: a banner on top and below it a gradient panel that
 * holds the texts and the OK button. ShowAboutWindow keeps the object on its stack and calls
 * Create, then ShowModal, which relies on the handles Create made. The OK button, Enter, Escape
 * and the close box all end in DestroyHandle.
 */
#include "app/AboutWindow.h"

#include "app/ProductInfo.h"
#include "controls/GradientPanel.h"
#include "win/Controls.h"
#include "win/ModalWindow.h"

namespace quelmar {

namespace {
// A class background given as a system colour is the colour's index plus one, so that index 0 is
// not taken for a missing brush.
const WindowClass kClass{"AboutWindow", 0, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)};
constexpr int kClientWidth = 605, kClientHeight = 305;
// The content backgrounds of the program's dialogs.
constexpr int kDialogColorStart = 13078113, kDialogColorEnd = 15984862;
}  // namespace

// Defined here, where GradientPanel is a complete type: the header only declares it, and
// destroying the unique_ptr member needs the full type.
AboutWindow::AboutWindow() = default;

// The window goes before the banner it shows.
AboutWindow::~AboutWindow() { DestroyHandle(); }

bool AboutWindow::Create(HWND owner) {
    owner_ = owner;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT r{0, 0, kClientWidth, kClientHeight};
    // Grows the client size to the outer window size. left and top become negative, so the width
    // is right - left. The position 0, 0 given to CreateHandle holds only until CentreWindow.
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
    HWND hwnd = CreateHandle(kClass, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, "About", style, 0, 0, r.right - r.left,
                             r.bottom - r.top, owner);
    if (!hwnd) return false;

    banner_.Reset(static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), "ABOUT_BANNER", IMAGE_BITMAP, 0, 0, 0)));
    HWND banner = CreateControl(hwnd, "STATIC", "", WS_VISIBLE | SS_BITMAP, 0, 0, kClientWidth, 96);
    SendMessageA(banner, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(banner_.Get()));

    BackPanel = std::make_unique<GradientPanel>();
    // The panel takes the 305 - 96 = 209 pixels below the banner. The controls created after it
    // are its children, so their coordinates count from the panel's top left corner.
    HWND back = BackPanel->Create(hwnd, 0, 96, kClientWidth, kClientHeight - 96);
    BackPanel->SetDirection(GradientDirection::drTopToBottom);
    BackPanel->SetColorStart(GradientPanel::FromTColor(kDialogColorStart));
    BackPanel->SetColorEnd(GradientPanel::FromTColor(kDialogColorEnd));
    HWND version = CreateControl(back, "STATIC", std::string("Version: ") + kVersionText, WS_VISIBLE | SS_NOPREFIX, 20, 14,
                                 400, 20);
    SendMessageA(version, WM_SETFONT, reinterpret_cast<WPARAM>(UiBoldFont()), FALSE);
    CreateControl(back, "STATIC",
                  "Quelmar\u2122 is a top-rated uninstall application that easily and thoroughly removes applications you "
                  "no longer want to use on your computer. It helps you save valuable disk space, promoting the overall "
                  "health, security and stability of your PC.",
                  WS_VISIBLE | SS_NOPREFIX, 20, 42, kClientWidth - 40, 64);
    CreateControl(back, "STATIC", kProductHomePage, WS_VISIBLE | SS_NOPREFIX, 20, 116, 400, 20);
    CreateControl(back, "STATIC", "Copyright \u00A9 2026 Sorvane. All rights reserved.", WS_VISIBLE | SS_NOPREFIX, 20,
                  140, 400, 20);
    // The left edge is 605 - 110 = 495, which leaves 20 pixels to the right of the 90-pixel
    // button; the top is 165, which leaves 16 pixels below it in the panel.
    btnOK = CreateControl(back, "BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kClientWidth - 110,
                          kClientHeight - 96 - 44, 90, 28, IDOK);
    clicks_.Bind(btnOK, [this] { btnOKClick(); });
    CentreWindow(hwnd, owner);
    return true;
}

void AboutWindow::ShowModal() {
    SetFocus(btnOK);
    RunModal(Handle(), owner_);
}

void AboutWindow::btnOKClick() { DestroyHandle(); }

LRESULT AboutWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            if (clicks_.Dispatch(reinterpret_cast<HWND>(lp), HIWORD(wp))) return 0;
            // Enter and Escape, through the dialog manager of the modal loop.
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
                btnOKClick();
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
            SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 0));
            // The system owns this brush, so it can be returned for each message and must not be
            // deleted.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_CLOSE:
            DestroyHandle();
            return 0;
    }
    return DefaultHandling(msg, wp, lp);
}

void ShowAboutWindow(HWND owner) {
    AboutWindow about;
    if (about.Create(owner)) about.ShowModal();
}

}  // namespace quelmar
