// WaitWindow.h — a small borderless notice shown while the main window is disabled during a long
// operation: "Please wait, operation is in progress...".
#pragma once
#include <windows.h>

#include "win/WindowBase.h"

namespace quelmar {

class TWaitForm : public WindowBase {
public:
    explicit TWaitForm(HWND owner);

    void Show();   // non-modal; the caller keeps processing messages
    HWND lblInfo = nullptr;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace quelmar
