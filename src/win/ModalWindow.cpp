/*
 * Places a window over its owner and runs a nested message loop until the window is gone. The two
 * functions are independent and share no state.
 */
#include "win/ModalWindow.h"

#include "base/CentredPlacement.h"

namespace quelmar {

namespace {

PlacementRect ToPlacement(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

void CentreWindow(HWND window, HWND owner) {
    // A hidden or minimised owner has no useful rectangle: the work area stands in for it.
    const bool onOwner = owner && IsWindowVisible(owner) && !IsIconic(owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const HMONITOR where = onOwner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                                   : MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    RECT work{};
    if (GetMonitorInfoA(where, &monitor)) work = monitor.rcWork;
    else SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT reference = work, r{};
    if (onOwner) GetWindowRect(owner, &reference);
    GetWindowRect(window, &r);
    // The owner's rectangle sets the centre, while the work area sets the limits.
    const PlacementPoint p =
        CentredPosition(r.right - r.left, r.bottom - r.top, ToPlacement(reference), ToPlacement(work));
    SetWindowPos(window, nullptr, p.X, p.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RunModal(HWND window, HWND owner) {
    if (!window) return;
    // Only an owner that was enabled is enabled again, so a nested modal window leaves alone an
    // owner that an outer one disabled.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    MSG msg;
    while (IsWindow(window)) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // GetMessageA has taken WM_QUIT off the queue, so without posting it again the outer
            // loop would never end. The window may still exist at this point.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (got < 0) break;
        // Handles dialog keys such as Tab and Enter; messages it has processed must not be
        // dispatched again.
        if (IsDialogMessageA(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
}

}  // namespace quelmar
