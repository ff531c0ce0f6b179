#include "win/MainThreadCall.h"

#include <windows.h>

#include <atomic>

namespace quelmar {

namespace {

constexpr UINT WM_RUN_CALL = WM_APP + 0x51;
std::atomic<HWND> g_window{nullptr};
std::atomic<DWORD> g_threadId{0};

LRESULT CALLBACK CallWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_RUN_CALL) {
        try {
            (*reinterpret_cast<const std::function<void()>*>(lp))();
        } catch (...) {
            // Dropped on purpose: see RunOnMainThread.
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

void InitMainThreadCalls() {
    if (g_window.load()) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = CallWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuelmarMainThreadCall";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    g_threadId = GetCurrentThreadId();
    g_window = w;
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
