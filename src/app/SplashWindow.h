// SplashWindow.h — the splash window: a translucent picture faded in at start-up, on top of all
// windows, draggable anywhere, gone after two seconds or at a key press.
#pragma once
#include <windows.h>

#include <atomic>

#include "base/Bgra32Image.h"

namespace quelmar {

class TFormSplash {
public:
    TFormSplash();
    ~TFormSplash();
    TFormSplash(const TFormSplash&) = delete;
    TFormSplash& operator=(const TFormSplash&) = delete;

    // Shows the picture and fades it in; returns when it is fully shown and the 2 s timer runs.
    // Without per-pixel-alpha layered windows (or without the picture) nothing is shown.
    void ShowSplash();
    // True once ShowSplash has shown the window: only then is there a SplashDone to wait for.
    bool Shown() const { return shown_; }
    bool SplashDone = false;

    HWND Handle() const { return hwnd_; }
    // The end of the wait: the timer's first tick or any key.
    void TimerSplashTimer();
    void FormKeyPress();

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    void Close();
    void Update(BYTE alpha);

    using UpdateLayeredWindowFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
    HMODULE user32_ = nullptr;
    UpdateLayeredWindowFn updateLayeredWindow_ = nullptr;
    HWND hwnd_ = nullptr;
    HDC pictureDc_ = nullptr;
    HBITMAP picture_ = nullptr;
    HGDIOBJ oldPicture_ = nullptr;
    SIZE size_{};
    bool shown_ = false;
};

}  // namespace quelmar
