// SplashWindow.h — the splash window: a translucent picture faded in at start-up, on top of all
// windows, draggable anywhere, gone after two seconds or at a key press.
#pragma once
#include <windows.h>

#include <atomic>
#include <memory>

#include "base/Bgra32Image.h"
#include "win/ResourceOwners.h"
#include "win/WindowBase.h"

namespace quelmar {

class SplashWindow : public WindowBase {
public:
    SplashWindow();
    ~SplashWindow() override;

    // Shows the picture and fades it in; returns when it is fully shown and the 2 s timer runs.
    // Without per-pixel-alpha layered windows (or without the picture) nothing is shown.
    void ShowSplash();
    // True once ShowSplash has shown the window: only then is there a SplashDone to wait for.
    bool Shown() const { return shown_; }
    bool SplashDone = false;

    // The end of the wait: the timer's first tick or any key.
    void TimerSplashTimer();
    void FormKeyPress();

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Close();
    void Update(BYTE alpha);

    using UpdateLayeredWindowFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
    HMODULE user32_ = nullptr;
    UpdateLayeredWindowFn updateLayeredWindow_ = nullptr;
    // The picture stays selected into its DC for every step of the fade.
    BitmapHandle picture_;
    std::unique_ptr<MemoryDC> pictureDc_;
    std::unique_ptr<SelectedObject> pictureInDc_;
    SIZE size_{};
    bool shown_ = false;
};

}  // namespace quelmar
