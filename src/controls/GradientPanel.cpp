#include "controls/GradientPanel.h"

#include "controls/GradientMath.h"
#include "win/Controls.h"

namespace quelmar {

namespace {
constexpr const char* kClass = "TGradientPanel";
}

TGradientPanel::~TGradientPanel() {
    if (hwnd_) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (background_) DeleteObject(background_);
}

HWND TGradientPanel::Create(HWND parent, int x, int y, int width, int height, bool visible) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        registered = true;
    }
    hwnd_ = CreateWindowExA(WS_EX_CONTROLPARENT, kClass, "", WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), x, y,
                            width, height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
    return hwnd_;
}

void TGradientPanel::Changed() {
    if (background_) DeleteObject(background_);
    background_ = nullptr;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

POINT TGradientPanel::CaptionPosition(int W, int H, SIZE t) const {
    POINT p{};
    switch (captionAlign_) {
        case TCaptionAlign::alLeft: p.x = captionPadding_; break;
        case TCaptionAlign::alCenter: p.x = W / 2 - t.cx / 2; break;
        case TCaptionAlign::alRight: p.x = W - t.cx - captionPadding_; break;
    }
    switch (captionVAlign_) {
        case TCaptionVAlign::alTop: p.y = captionPadding_; break;
        case TCaptionVAlign::alMiddle: p.y = H / 2 - t.cy / 2; break;
        case TCaptionVAlign::alBottom: p.y = H - t.cy - captionPadding_; break;
    }
    return p;
}

void TGradientPanel::Paint(HDC dc, int W, int H) const {
    const int A = direction_ == TDirection::drLeftToRight ? W : H;
    for (int b = 0; b <= A; ++b) {
        const COLORREF c = COLORREF(GradientColor(b, A, colorStart_, colorEnd_));
        // A one-pixel line of that colour across the panel.
        RECT line = direction_ == TDirection::drLeftToRight ? RECT{b, 0, b + 1, H} : RECT{0, b, W, b + 1};
        SetBkColor(dc, c);
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
    }
    if (caption_.empty()) return;
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0)));
    SIZE t{};
    GetTextExtentPoint32A(dc, caption_.c_str(), int(caption_.size()), &t);
    const POINT at = CaptionPosition(W, H, t);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TextOutA(dc, at.x, at.y, caption_.c_str(), int(caption_.size()));
    SelectObject(dc, oldFont);
}

HBRUSH TGradientPanel::BackgroundBrush() {
    RECT r;
    GetClientRect(hwnd_, &r);
    if (background_ && backgroundSize_.cx == r.right && backgroundSize_.cy == r.bottom) return background_;
    if (background_) DeleteObject(background_);
    HDC screen = GetDC(hwnd_);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1);
    ReleaseDC(hwnd_, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    Paint(dc, r.right, r.bottom);
    SelectObject(dc, old);
    DeleteDC(dc);
    background_ = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    backgroundSize_ = {r.right, r.bottom};
    return background_;
}

LRESULT CALLBACK TGradientPanel::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<TGradientPanel*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
    return self->HandleMessage(msg, wp, lp);
}

LRESULT TGradientPanel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            RECT r;
            GetClientRect(hwnd_, &r);
            Paint(dc, r.right, r.bottom);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_PRINTCLIENT: {
            // Controls on the panel that draw it behind themselves (picture buttons) ask for this.
            RECT r;
            GetClientRect(hwnd_, &r);
            Paint(reinterpret_cast<HDC>(wp), r.right, r.bottom);
            return 0;
        }
        case WM_SIZE:
            Changed();
            return 0;
        case WM_SETFONT:
            SetPropA(hwnd_, "QuelmarFont", reinterpret_cast<HANDLE>(wp));
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(GetPropA(hwnd_, "QuelmarFont"));
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // The top-level window chooses the text colour; the panel gives the background, as a
            // pattern aligned with the child's place on the panel.
            HDC dc = reinterpret_cast<HDC>(wp);
            HWND child = reinterpret_cast<HWND>(lp);
            HWND top = GetAncestor(hwnd_, GA_ROOT);
            if (top && top != hwnd_) SendMessageA(top, msg, wp, lp);
            SetBkMode(dc, TRANSPARENT);
            RECT cr;
            GetWindowRect(child, &cr);
            MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&cr), 2);
            SetBrushOrgEx(dc, -cr.left, -cr.top, nullptr);
            return reinterpret_cast<LRESULT>(BackgroundBrush());
        }
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            HWND top = GetAncestor(hwnd_, GA_ROOT);
            if (top && top != hwnd_) return SendMessageA(top, msg, wp, lp);
            break;
        }
        case WM_NCDESTROY: {
            HWND hwnd = hwnd_;
            RemovePropA(hwnd, "QuelmarFont");
            hwnd_ = nullptr;
            return DefWindowProcA(hwnd, msg, wp, lp);
        }
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

}  // namespace quelmar
