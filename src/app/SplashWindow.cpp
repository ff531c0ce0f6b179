/*
 * Fades a translucent picture in with a blocking loop and takes it away on a timer tick, a key or
 * WM_CLOSE. The constructor looks up UpdateLayeredWindow at run time and makes a hidden one-pixel
 * window. ShowSplash decodes the picture, selects it into a memory DC and sizes the window to it;
 * each fade step then goes through Update, which reuses that DC. Close raises SplashDone, which
 * can only happen once messages are dispatched again after the fade.
 */
#include "app/SplashWindow.h"

#include "app/SplashAlpha.h"
#include "win/ImageBitmap.h"
#include "win/ImageDecoder.h"

namespace quelmar {

namespace {

constexpr UINT_PTR kTimerSplash = 1;
const WindowClass kSplashClass{"SplashWindow"};

}  // namespace

SplashWindow::SplashWindow() {
    user32_ = LoadLibraryA("user32.dll");
    if (user32_)
        updateLayeredWindow_ =
            reinterpret_cast<UpdateLayeredWindowFn>(reinterpret_cast<void*>(GetProcAddress(user32_, "UpdateLayeredWindow")));
    CreateHandle(kSplashClass, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Quelmar", WS_POPUP, 0, 0, 1, 1, nullptr);
}

SplashWindow::~SplashWindow() {
    DestroyHandle();   // before the picture it shows
    if (user32_) FreeLibrary(user32_);
}

void SplashWindow::Update(BYTE alpha) {
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    updateLayeredWindow_(Handle(), nullptr, nullptr, &size_, pictureDc_->Get(), &source, 0, &blend, ULW_ALPHA);
}

void SplashWindow::ShowSplash() {
    const HWND hwnd = Handle();
    if (!updateLayeredWindow_ || !hwnd) return;
    Bgra32Image image;
    if (!DecodeImageResource("SPLASH", image)) return;
    // AC_SRC_ALPHA blending expects colours already multiplied by their alpha; without this,
    // translucent parts would come out too bright.
    PremultiplyAlpha(image);
    SetWindowLongPtrA(hwnd, GWL_EXSTYLE, GetWindowLongPtrA(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    pictureDc_ = std::make_unique<MemoryDC>(WindowDC().Get());
    picture_ = BitmapOfImage(image);
    if (!picture_) return;
    pictureInDc_ = std::make_unique<SelectedObject>(pictureDc_->Get(), picture_.Get());
    size_ = {image.Width, image.Height};

    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(hwnd, HWND_TOPMOST, work.left + (work.right - work.left - size_.cx) / 2,
                 work.top + (work.bottom - work.top - size_.cy) / 2, size_.cx, size_.cy, SWP_NOACTIVATE);
    // The first frame is fully transparent, so nothing flashes up before the fade.
    Update(0);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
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
        // Goes 0, 8, 16 and so on; at 254 the step is 1, which lands exactly on 255.
        alpha = NextSplashAlpha(alpha);
        Update(BYTE(alpha > 255 ? 255 : alpha));
    }
    // Set after the loop, so the two seconds count from full opacity.
    SetTimer(hwnd, kTimerSplash, 2000, nullptr);
}

void SplashWindow::Close() {
    SplashDone = true;
    KillTimer(Handle(), kTimerSplash);
    ShowWindow(Handle(), SW_HIDE);
    if (user32_) FreeLibrary(user32_);
    // Cleared so that the destructor does not free the library again and a later ShowSplash
    // returns at its first check.
    user32_ = nullptr;
    updateLayeredWindow_ = nullptr;
}

void SplashWindow::TimerSplashTimer() { Close(); }
void SplashWindow::FormKeyPress() { Close(); }

LRESULT SplashWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCHITTEST:
            return HTCAPTION;  // dragged by any point
        case WM_TIMER:
            if (wp == kTimerSplash) TimerSplashTimer();
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CHAR:
            FormKeyPress();
            return 0;
        case WM_CLOSE:
            Close();
            return 0;
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace quelmar
