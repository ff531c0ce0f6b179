#include "controls/ColorPanel.h"

namespace quelmar {

namespace {
const WindowClass kClass{"QuelmarPage"};
}

HWND ColorPanel::Create(HWND parent, int x, int y, int width, int height, HBRUSH background, bool visible) {
    background_ = background;
    return CreateHandle(kClass, WS_EX_CONTROLPARENT, "", WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), x, y,
                        width, height, parent);
}

LRESULT ColorPanel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CONTEXTMENU:   // with the control it was asked for, which passing it on would replace
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            return SendMessageA(GetAncestor(Handle(), GA_ROOT), msg, wp, lp);
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(Handle(), &r);
            FillRect(reinterpret_cast<HDC>(wp), &r, background_);
            return 1;
        }
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace quelmar
