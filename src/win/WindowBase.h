// WindowBase.h — the base of every window the program makes of its own class: the class is
// registered once per name, and the object is bound to its window in WM_NCCREATE, through the
// creation parameter, so that the messages sent while CreateWindowEx runs (WM_CREATE, WM_SIZE,
// WM_SETFONT) already reach the object. The binding ends with WM_NCDESTROY.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

// What a window class is made of. The class is registered with the first window of that name;
// later windows of the name use it as it is.
struct WindowClass {
    const char* Name;
    UINT Style = 0;
    LPCSTR Cursor = IDC_ARROW;      // a system cursor
    HBRUSH Background = nullptr;    // nullptr: the window paints its background itself
    int IconId = 0;                 // an icon resource of the executable, or none
};

class WindowBase {
public:
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    HWND Handle() const { return hwnd_; }

protected:
    WindowBase() = default;
    // A window that still exists is unbound first and then destroyed: the messages of its
    // destruction go to DefWindowProc, never to a half-destroyed object. Windows whose handlers
    // must see their destruction call DestroyHandle in their own destructor.
    virtual ~WindowBase();

    // Registers the class on the first use of its name and creates the window bound to this
    // object. Returns the window, or nullptr when it could not be made.
    HWND CreateHandle(const WindowClass& windowClass, DWORD exStyle, const std::string& title, DWORD style, int x,
                      int y, int width, int height, HWND parent, HMENU menu = nullptr);
    // Destroys the window while the object still answers its messages.
    void DestroyHandle();

    // Every message from WM_NCCREATE to WM_NCDESTROY. The default handling is DefWindowProc. An
    // error that escapes a handler ends that handler and nothing else: the message gets 0.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefaultHandling(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd_, msg, wp, lp); }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    HWND hwnd_ = nullptr;
};

}  // namespace quelmar
