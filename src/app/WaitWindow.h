// WaitWindow.h — a small borderless notice shown while the main window is disabled during a long
// operation: "Please wait, operation is in progress...", sized to its text at the screen's
// scaling and centred on the window that waits.
#pragma once
#include <windows.h>

#include "win/WindowBase.h"

namespace quelmar {

// The window class of the notice, for whoever looks for it.
inline constexpr const char* kWaitWindowClass = "QuelmarWaitWindow";

class WaitWindow : public WindowBase {
public:
    explicit WaitWindow(HWND owner);

    void Show();   // non-modal; the caller keeps processing messages
    HWND lblInfo = nullptr;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    UINT dpi_ = 96;
};

}  // namespace quelmar
