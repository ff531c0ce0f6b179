#include "win/MessagePump.h"

namespace quelmar {

bool ProcessMessages(const std::function<bool(MSG&)>& handledFirst) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            return false;
        }
        if (handledFirst && handledFirst(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

bool QuitPending() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

bool WaitWithMessages(HANDLE handle, DWORD timeoutMs) {
    const ULONGLONG start = GetTickCount64();
    // After WM_QUIT the application is ending: the quit stays queued for the outer loop and only
    // calls that other threads send to this one are still served, so a worker can finish.
    bool quitSeen = false;
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const ULONGLONG spent = GetTickCount64() - start;
            if (spent >= timeoutMs) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
            left = DWORD(timeoutMs - spent);
        }
        const DWORD mask = quitSeen ? QS_SENDMESSAGE : QS_ALLINPUT;
        const DWORD r = MsgWaitForMultipleObjectsEx(1, &handle, left, mask, MWMO_INPUTAVAILABLE);
        if (r == WAIT_OBJECT_0) return true;
        if (r == WAIT_OBJECT_0 + 1) {
            if (quitSeen) {
                MSG msg;
                PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            } else if (!ProcessMessages()) {
                quitSeen = true;
            }
            continue;
        }
        if (r == WAIT_TIMEOUT) return false;
        return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;  // WAIT_FAILED: do not spin
    }
}
}  // namespace quelmar
