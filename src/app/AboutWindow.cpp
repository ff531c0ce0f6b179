#include "app/AboutWindow.h"

#include "app/ProductInfo.h"
#include "controls/GradientPanel.h"
#include "win/Controls.h"
#include "win/ModalWindow.h"

namespace quelmar {

namespace {
constexpr const char* kClass = "TAboutForm";
constexpr int kClientWidth = 605, kClientHeight = 305;
// The content backgrounds of the program's dialogs.
constexpr int kDialogColorStart = 13078113, kDialogColorEnd = 15984862;
}  // namespace

TAboutForm::TAboutForm() = default;

TAboutForm::~TAboutForm() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (banner_) DeleteObject(banner_);
}

bool TAboutForm::Create(HWND owner) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        registered = true;
    }
    owner_ = owner;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT r{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
    hwnd_ = CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClass, "About", style, 0, 0, r.right - r.left,
                            r.bottom - r.top, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd_) return false;
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    banner_ = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), "ABOUT_BANNER", IMAGE_BITMAP, 0, 0, 0));
    HWND banner = CreateControl(hwnd_, "STATIC", "", WS_VISIBLE | SS_BITMAP, 0, 0, kClientWidth, 96);
    SendMessageA(banner, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(banner_));

    BackPanel = std::make_unique<TGradientPanel>();
    HWND back = BackPanel->Create(hwnd_, 0, 96, kClientWidth, kClientHeight - 96);
    BackPanel->SetDirection(TDirection::drTopToBottom);
    BackPanel->SetColorStart(TGradientPanel::FromTColor(kDialogColorStart));
    BackPanel->SetColorEnd(TGradientPanel::FromTColor(kDialogColorEnd));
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
    btnOK = CreateControl(back, "BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kClientWidth - 110,
                          kClientHeight - 96 - 44, 90, 28, IDOK);
    CentreWindow(hwnd_, owner);
    return true;
}

void TAboutForm::ShowModal() {
    SetFocus(btnOK);
    RunModal(hwnd_, owner_);
}

void TAboutForm::BackupRegistryClick() {
    if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK TAboutForm::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<TAboutForm*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_COMMAND:
            if (self && (reinterpret_cast<HWND>(lp) == self->btnOK || LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
                self->BackupRegistryClick();
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
            SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 0));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_NCDESTROY:
            if (self) self->hwnd_ = nullptr;
            break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void ShowAboutWindow(HWND owner) {
    TAboutForm about;
    if (about.Create(owner)) about.ShowModal();
}

}  // namespace quelmar
