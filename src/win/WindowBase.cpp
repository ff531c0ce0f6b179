#include "win/WindowBase.h"

#include <utility>

namespace quelmar {

namespace {

// Registers the class unless this module has a class of that name already; true when it exists
// afterwards. Two threads may race here: the loser's "already exists" is as good as success.
bool RegisterWindowClass(const WindowClass& c, WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(instance, c.Name, &existing)) return true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = c.Style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    if (c.IconId) {
        wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(c.IconId));
        wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(c.IconId), IMAGE_ICON, 16, 16, LR_SHARED));
    }
    wc.hCursor = c.Cursor ? LoadCursorA(nullptr, c.Cursor) : nullptr;
    wc.hbrBackground = c.Background;
    wc.lpszClassName = c.Name;
    return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

WindowBase::~WindowBase() {
    if (!hwnd_) return;
    const HWND hwnd = std::exchange(hwnd_, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

HWND WindowBase::CreateHandle(const WindowClass& windowClass, DWORD exStyle, const std::string& title, DWORD style,
                              int x, int y, int width, int height, HWND parent, HMENU menu) {
    if (!RegisterWindowClass(windowClass, Procedure)) return nullptr;
    // The object is bound in WM_NCCREATE (Procedure); the result only confirms it.
    CreateWindowExA(exStyle, windowClass.Name, title.c_str(), style, x, y, width, height, parent, menu,
                    GetModuleHandleA(nullptr), this);
    return hwnd_;
}

void WindowBase::DestroyHandle() {
    if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT WindowBase::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefaultHandling(msg, wp, lp); }

LRESULT CALLBACK WindowBase::Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* created = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        created->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<WindowBase*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
    LRESULT result = 0;
    try {
        result = self->HandleMessage(msg, wp, lp);
    } catch (...) {
        // Deliberately silent: the interrupted operation simply stops where the error arose, and
        // an exception must never unwind through the system's code that called us.
        result = 0;
    }
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

}  // namespace quelmar
