#include "win/MainThreadCall.h"

#include <windows.h>

#include <atomic>

#include "win/MessageWindow.h"

namespace quelmar {

namespace {

constexpr UINT WM_RUN_CALL = WM_APP + 0x51;
std::atomic<HWND> g_window{nullptr};
std::atomic<DWORD> g_threadId{0};

LRESULT RunCall(WPARAM, LPARAM lp) {
    try {
        (*reinterpret_cast<const std::function<void()>*>(lp))();
    } catch (...) {
        // Dropped on purpose: see RunOnMainThread.
    }
    return 0;
}

}  // namespace

void InitMainThreadCalls() {
    if (g_window.load()) return;
    // Never destroyed: workers may call in until the process ends, and a window torn down by a
    // static destructor after main returns would be torn down on no message loop at all.
    static MessageWindow* const window = new MessageWindow(WM_RUN_CALL, RunCall);
    g_threadId = GetCurrentThreadId();
    g_window = window->Handle();
}

bool IsMainThread() { return g_threadId.load() == GetCurrentThreadId(); }

void RunOnMainThread(const std::function<void()>& f) {
    HWND w = g_window.load();
    if (!w || GetCurrentThreadId() == g_threadId.load()) {
        try {
            f();
        } catch (...) {
            // Same rule as on the main thread's window.
        }
        return;
    }
    SendMessageA(w, WM_RUN_CALL, 0, reinterpret_cast<LPARAM>(&f));
}

}  // namespace quelmar
