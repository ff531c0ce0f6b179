// WaitWindow.h — a small borderless notice shown while the main window is disabled during a long
// operation: "Please wait, operation is in progress...".
#pragma once
#include <windows.h>

namespace quelmar {

class TWaitForm {
public:
    explicit TWaitForm(HWND owner);
    ~TWaitForm();
    TWaitForm(const TWaitForm&) = delete;
    TWaitForm& operator=(const TWaitForm&) = delete;

    void Show();   // non-modal; the caller keeps processing messages
    HWND Handle() const { return hwnd_; }
    HWND lblInfo = nullptr;

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    HWND hwnd_ = nullptr;
};

}  // namespace quelmar
