#include "app/SplashWindow.h"

#include "app/SplashAlpha.h"
#include "win/ImageDecoder.h"

namespace quelmar {

namespace {

constexpr UINT_PTR kTimerSplash = 1;
constexpr const char* kSplashClass = "TFormSplash";

// The picture in a 32-bit top-down DIB section selected into a memory DC, as layered windows take it.
HBITMAP MakeBitmap(const Bgra32Image& image, HDC dc) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = image.Width;
    bi.bmiHeader.biHeight = -image.Height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) memcpy(bits, image.Pixels.data(), image.Pixels.size());
    return bitmap;
}

}  // namespace

TFormSplash::TFormSplash() {
    user32_ = LoadLibraryA("user32.dll");
    if (user32_)
        updateLayeredWindow_ =
            reinterpret_cast<UpdateLayeredWindowFn>(reinterpret_cast<void*>(GetProcAddress(user32_, "UpdateLayeredWindow")));
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kSplashClass;
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kSplashClass, "Quelmar", WS_POPUP, 0, 0, 1, 1, nullptr,
                            nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TFormSplash::~TFormSplash() {
    if (hwnd_) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (pictureDc_) {
        SelectObject(pictureDc_, oldPicture_);
        DeleteDC(pictureDc_);
    }
    if (picture_) DeleteObject(picture_);
    if (user32_) FreeLibrary(user32_);
}

void TFormSplash::Update(BYTE alpha) {
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    updateLayeredWindow_(hwnd_, nullptr, nullptr, &size_, pictureDc_, &source, 0, &blend, ULW_ALPHA);
}

void TFormSplash::ShowSplash() {
    if (!updateLayeredWindow_ || !hwnd_) return;
    Bgra32Image image;
    if (!DecodeImageResource("SPLASH", image)) return;
    PremultiplyAlpha(image);
    SetWindowLongPtrA(hwnd_, GWL_EXSTYLE, GetWindowLongPtrA(hwnd_, GWL_EXSTYLE) | WS_EX_LAYERED);
    HDC screen = GetDC(nullptr);
    pictureDc_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    picture_ = MakeBitmap(image, pictureDc_);
    if (!picture_) return;
    oldPicture_ = SelectObject(pictureDc_, picture_);
    size_ = {image.Width, image.Height};

    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(hwnd_, HWND_TOPMOST, work.left + (work.right - work.left - size_.cx) / 2,
                 work.top + (work.bottom - work.top - size_.cy) / 2, size_.cx, size_.cy, SWP_NOACTIVATE);
    Update(0);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    shown_ = true;

    // One step per change of the tick count: about one and a half seconds in all.
    int alpha = 0;
    DWORD lastTick = 0;
    bool first = true;
    while (alpha < 255) {
        if (!first)
            while (GetTickCount() == lastTick) Sleep(10);
        first = false;
        lastTick = GetTickCount();
        alpha = NextSplashAlpha(alpha);
        Update(BYTE(alpha > 255 ? 255 : alpha));
    }
    SetTimer(hwnd_, kTimerSplash, 2000, nullptr);
}

void TFormSplash::Close() {
    SplashDone = true;
    KillTimer(hwnd_, kTimerSplash);
    ShowWindow(hwnd_, SW_HIDE);
    if (user32_) FreeLibrary(user32_);
    user32_ = nullptr;
    updateLayeredWindow_ = nullptr;
}

void TFormSplash::TimerSplashTimer() { Close(); }
void TFormSplash::FormKeyPress() { Close(); }

LRESULT CALLBACK TFormSplash::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<TFormSplash*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_NCHITTEST:
            return HTCAPTION;  // dragged by any point
        case WM_TIMER:
            if (self && wp == kTimerSplash) self->TimerSplashTimer();
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CHAR:
            if (self) self->FormKeyPress();
            return 0;
        case WM_CLOSE:
            if (self) self->Close();
            return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace quelmar
