/*
 * Paints a two-colour gradient with a caption and lends the same picture to child controls as a
 * pattern brush. Paint does the drawing for the screen, for WM_PRINTCLIENT and for the cached
 * brush, so the three agree. The setters and WM_SIZE go through Changed, which drops that brush
 * and asks for a repaint; BackgroundBrush builds it again when a child next needs it.
 */
#include "controls/GradientPanel.h"

#include "controls/GradientMath.h"
#include "win/Controls.h"

namespace quelmar {

namespace {
const WindowClass kClass{"GradientPanel"};
}

// WS_EX_CONTROLPARENT lets Tab navigation in a dialog reach the controls on the panel. The font is
// handed over as a message, so it lands in font_ through the WM_SETFONT case.
HWND GradientPanel::Create(HWND parent, int x, int y, int width, int height, bool visible) {
    HWND hwnd = CreateHandle(kClass, WS_EX_CONTROLPARENT, "", WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), x,
                             y, width, height, parent);
    if (hwnd) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
    return hwnd;
}

// The brush holds a finished picture, caption included, so it is stale as soon as a colour, the
// direction, the caption or the size changes.
void GradientPanel::Changed() {
    background_.Reset();
    if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

// Centring halves the two sizes separately: W = 100 and a text 51 wide give 50 - 25 = 25. A text
// wider than the panel gets a negative position and is cut on both sides.
POINT GradientPanel::CaptionPosition(int W, int H, SIZE t) const {
    POINT p{};
    switch (captionAlign_) {
        case CaptionAlign::alLeft: p.x = captionPadding_; break;
        case CaptionAlign::alCenter: p.x = W / 2 - t.cx / 2; break;
        case CaptionAlign::alRight: p.x = W - t.cx - captionPadding_; break;
    }
    switch (captionVAlign_) {
        case CaptionVAlign::alTop: p.y = captionPadding_; break;
        case CaptionVAlign::alMiddle: p.y = H / 2 - t.cy / 2; break;
        case CaptionVAlign::alBottom: p.y = H - t.cy - captionPadding_; break;
    }
    return p;
}

void GradientPanel::Paint(HDC dc, int W, int H) const {
    const int A = direction_ == GradientDirection::drLeftToRight ? W : H;
    for (int b = 0; b <= A; ++b) {
        const COLORREF c = COLORREF(GradientColor(b, A, colorStart_, colorEnd_));
        // A one-pixel line of that colour across the panel.
        RECT line = direction_ == GradientDirection::drLeftToRight ? RECT{b, 0, b + 1, H} : RECT{0, b, W, b + 1};
        SetBkColor(dc, c);
        // An empty text with ETO_OPAQUE fills the rectangle with the background colour, so no
        // brush has to be made per line.
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
    }
    if (caption_.empty()) return;
    // The font must be selected before the text is measured, or the position would be worked out
    // for another font.
    SelectedObject font(dc, font_);
    SIZE t{};
    GetTextExtentPoint32A(dc, caption_.c_str(), int(caption_.size()), &t);
    const POINT at = CaptionPosition(W, H, t);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TextOutA(dc, at.x, at.y, caption_.c_str(), int(caption_.size()));
}

HBRUSH GradientPanel::BackgroundBrush() {
    RECT r;
    GetClientRect(Handle(), &r);
    if (background_ && backgroundSize_.cx == r.right && backgroundSize_.cy == r.bottom) return background_.Get();
    // Declared outside the block because CreatePatternBrush still needs the bitmap after the
    // drawing objects have gone.
    BitmapHandle bitmap;
    {
        const WindowDC screen(Handle());
        // A bitmap needs at least one pixel each way, so an empty panel gets a 1 × 1 one;
        // backgroundSize_ still records the real size, which keeps the cache test true.
        bitmap.Reset(CreateCompatibleBitmap(screen.Get(), r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1));
        MemoryDC dc(screen.Get());
        SelectedObject bitmapInDc(dc.Get(), bitmap.Get());
        Paint(dc.Get(), r.right, r.bottom);
    }
    background_.Reset(CreatePatternBrush(bitmap.Get()));
    backgroundSize_ = {r.right, r.bottom};
    return background_.Get();
}

LRESULT GradientPanel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const HWND hwnd = Handle();
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT r;
            GetClientRect(hwnd, &r);
            Paint(dc, r.right, r.bottom);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT: {
            // Controls on the panel that draw it behind themselves (picture buttons) ask for this.
            RECT r;
            GetClientRect(hwnd, &r);
            Paint(reinterpret_cast<HDC>(wp), r.right, r.bottom);
            return 0;
        }
        case WM_SIZE:
            // The gradient spans the whole client area, so a new size moves the colours
            // everywhere, not just in the uncovered strip.
            Changed();
            return 0;
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wp);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // The top-level window chooses the text colour; the panel gives the background, as a
            // pattern aligned with the child's place on the panel.
            HDC dc = reinterpret_cast<HDC>(wp);
            HWND child = reinterpret_cast<HWND>(lp);
            HWND top = GetAncestor(hwnd, GA_ROOT);
            if (top && top != hwnd) SendMessageA(top, msg, wp, lp);
            // Set after the top-level window has answered, so its choice of background mode cannot
            // hide the pattern.
            SetBkMode(dc, TRANSPARENT);
            RECT cr;
            GetWindowRect(child, &cr);
            MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&cr), 2);
            // A child at (30, 40) gets the origin (-30, -40), so its own pixel (0, 0) shows the
            // panel's pixel (30, 40). The brush returned stays the panel's property.
            SetBrushOrgEx(dc, -cr.left, -cr.top, nullptr);
            return reinterpret_cast<LRESULT>(BackgroundBrush());
        }
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            // Sent straight to the root window, whose answer is returned; a panel that is itself
            // the root falls through to the default handling.
            if (top && top != hwnd) return SendMessageA(top, msg, wp, lp);
            break;
        }
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace quelmar
