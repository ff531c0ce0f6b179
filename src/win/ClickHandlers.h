// ClickHandlers.h — the click handler of each control of a window, bound where the control is
// made. The window hands its WM_COMMAND notifications here instead of testing control by control.
#pragma once
#include <windows.h>

#include <functional>
#include <map>

namespace quelmar {

class ClickHandlers {
public:
    // Binds (or rebinds) the handler run when `control` is clicked. Several controls may share a
    // handler, each bound on its own.
    void Bind(HWND control, std::function<void()> handler);

    // Runs the handler of `control` for a click (BN_CLICKED, or STN_CLICKED of a static control
    // with SS_NOTIFY). False when the notification is no click or the control has no handler.
    bool Dispatch(HWND control, WORD notification) const;

private:
    std::map<HWND, std::function<void()>> handlers_;
};

}  // namespace quelmar
