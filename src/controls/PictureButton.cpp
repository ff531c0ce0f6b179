#include "controls/PictureButton.h"

#include <mmsystem.h>
#include <uxtheme.h>

#include <cstring>
#include <vector>

namespace quelmar {

namespace {

constexpr const char* kClass = "QuelmarPictureButton";

// A top-down DIB section of the given bit depth, filled with zero.
HBITMAP NewBitmap(int width, int height, int bits, void** pixels = nullptr) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = WORD(bits);
    void* p = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    if (pixels) *pixels = p;
    return b;
}

SIZE BitmapSize(HBITMAP b) {
    BITMAP info{};
    if (!b || !GetObjectA(b, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

// A 24-bit top-down copy of a picture (its own pixels, whatever the source format).
HBITMAP CopyAs24Bit(HBITMAP source) {
    const SIZE s = BitmapSize(source);
    HBITMAP copy = NewBitmap(s.cx > 0 ? s.cx : 1, s.cy > 0 ? s.cy : 1, 24);
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, s.cx, s.cy, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return copy;
}

void PlaySoundFile(const std::string& file) {
    if (!file.empty()) PlaySoundA(file.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
}

}  // namespace

PictureButton::PictureButton() {
    for (int i = 0; i < 5; ++i) sources_[i] = NewBitmap(100, 100, 24);
}

PictureButton::~PictureButton() {
    if (hwnd_) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    for (int i = 0; i < 5; ++i) {
        if (sources_[i]) DeleteObject(sources_[i]);
        if (composed_[i]) DeleteObject(composed_[i]);
    }
}

HWND PictureButton::Create(HWND parent, int x, int y, int id, bool visible) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_HAND);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        registered = true;
    }
    hwnd_ = CreateWindowExA(0, kClass, caption_.c_str(), WS_CHILD | WS_TABSTOP | (visible ? WS_VISIBLE : 0), x, y, 100,
                            100, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                            nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Recompose();
    ApplyAutoSize();
    return hwnd_;
}

void PictureButton::SetSource(ButtonFace face, HBITMAP picture) {
    HBITMAP& slot = sources_[int(face)];
    if (slot) DeleteObject(slot);
    slot = CopyAs24Bit(picture);
}

void PictureButton::SetDefaultBitmap(HBITMAP picture) {
    SetSource(ButtonFace::Normal, picture);
    if (!disabledBitmapSet_) SetSource(ButtonFace::Disabled, picture);
    Recompose();
    ApplyAutoSize();
}
void PictureButton::SetHighlightBitmap(HBITMAP picture) {
    SetSource(ButtonFace::Highlight, picture);
    Recompose();
    ApplyAutoSize();
}
void PictureButton::SetPressedBitmap(HBITMAP picture) {
    SetSource(ButtonFace::Pressed, picture);
    Recompose();
    ApplyAutoSize();
}
void PictureButton::SetDownBitmap(HBITMAP picture) {
    SetSource(ButtonFace::Down, picture);
    Recompose();
    ApplyAutoSize();
}
void PictureButton::SetDisabledBitmap(HBITMAP picture) {
    SetSource(ButtonFace::Disabled, picture);
    disabledBitmapSet_ = true;
    Recompose();
}

void PictureButton::SetAutoSize(bool v) {
    autoSize_ = v;
    ApplyAutoSize();
}

void PictureButton::ApplyAutoSize() {
    if (!autoSize_ || !hwnd_) return;
    const SIZE s = BitmapSize(composed_[int(ButtonFace::Normal)]);
    SetWindowPos(hwnd_, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PictureButton::SetDown(bool v) {
    down_ = v;
    shown_ = RestingFace(hwnd_ ? IsWindowEnabled(hwnd_) != FALSE : true, down_, useDisabledBitmap_);
    Repaint();
}

void PictureButton::SetTransparent(bool v) {
    if (transparent_ == v) return;
    transparent_ = v;
    Repaint();
}

void PictureButton::SetTransparentColor(COLORREF v) {
    if (transparentColor_ == v) return;
    transparentColor_ = v;
    Repaint();
}

void PictureButton::SetCaption(const std::string& v) {
    caption_ = v;
    if (hwnd_) DefWindowProcA(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(v.c_str()));  // the window text too
    Recompose();
}

HFONT PictureButton::MakeFont(int scale) const {
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(fontSize_ * scale, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontA(height, 0, 0, 0, fontBold_ ? FW_BOLD : FW_NORMAL, fontItalic_, fontUnderline_, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       fontName_.c_str());
}

void PictureButton::Recompose() {
    for (int i = 0; i < 5; ++i) Compose(ButtonFace(i));
    Repaint();
}

// The source picture with the caption written on it; with smoothed text the caption is written
// at twice the size on a picture of twice the size, and every 2 × 2 block is averaged back.
void PictureButton::Compose(ButtonFace face) {
    HBITMAP source = sources_[int(face)];
    HBITMAP& target = composed_[int(face)];
    if (target) DeleteObject(target);
    target = CopyAs24Bit(source);
    if (caption_.empty()) return;
    const SIZE s = BitmapSize(source);

    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = MakeFont(1);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE text{};
    GetTextExtentPoint32A(dc, caption_.c_str(), int(caption_.size()), &text);
    const int x = captionCenterX_ ? (s.cx - text.cx) / 2 : captionX_;
    const int y = captionCenterY_ ? (s.cy - text.cy) / 2 : captionY_;
    HGDIOBJ oldBitmap = SelectObject(dc, target);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fontColor_);
    if (!antialiasedText_) {
        TextOutA(dc, x, y, caption_.c_str(), int(caption_.size()));
    } else {
        void* bigBits = nullptr;
        HBITMAP big = NewBitmap(2 * s.cx, 2 * s.cy, 24, &bigBits);
        HDC bigDc = CreateCompatibleDC(nullptr);
        HGDIOBJ oldBig = SelectObject(bigDc, big);
        StretchBlt(bigDc, 0, 0, 2 * s.cx, 2 * s.cy, dc, 0, 0, s.cx, s.cy, SRCCOPY);
        HFONT bigFont = MakeFont(2);
        HGDIOBJ oldBigFont = SelectObject(bigDc, bigFont);
        SetBkMode(bigDc, TRANSPARENT);
        SetTextColor(bigDc, fontColor_);
        TextOutA(bigDc, 2 * x, 2 * y, caption_.c_str(), int(caption_.size()));
        GdiFlush();
        SelectObject(bigDc, oldBigFont);
        DeleteObject(bigFont);
        SelectObject(bigDc, oldBig);
        DeleteDC(bigDc);
        DIBSECTION section{};
        GetObjectA(target, sizeof section, &section);
        const int smallStride = ((s.cx * 3 + 3) & ~3), bigStride = ((2 * s.cx * 3 + 3) & ~3);
        GdiFlush();
        AverageHalfSize(static_cast<const uint8_t*>(bigBits), bigStride, static_cast<uint8_t*>(section.dsBm.bmBits),
                        smallStride, s.cx, s.cy);
        DeleteObject(big);
    }
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
}

// The face is put together off screen: the background behind the button first (when the button
// is transparent), then every face pixel that is not the transparent colour, compared exactly.
void PictureButton::Draw(HDC dc, ButtonFace face) {
    HBITMAP picture = composed_[int(face)];
    const SIZE s = BitmapSize(picture);
    DIBSECTION faceBits{};
    if (s.cx <= 0 || s.cy <= 0 || !GetObjectA(picture, sizeof faceBits, &faceBits) || !faceBits.dsBm.bmBits) return;
    void* canvasBits = nullptr;
    HBITMAP canvas = NewBitmap(s.cx, s.cy, 24, &canvasBits);
    HDC canvasDc = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(canvasDc, canvas);
    const int stride = (s.cx * 3 + 3) & ~3;
    if (transparent_) {
        RECT r{0, 0, s.cx, s.cy};
        DrawThemeParentBackground(hwnd_, canvasDc, &r);
        GdiFlush();
        const uint8_t key[3] = {GetBValue(transparentColor_), GetGValue(transparentColor_), GetRValue(transparentColor_)};
        for (int y = 0; y < s.cy; ++y) {
            const uint8_t* from = static_cast<const uint8_t*>(faceBits.dsBm.bmBits) + size_t(y) * stride;
            uint8_t* to = static_cast<uint8_t*>(canvasBits) + size_t(y) * stride;
            for (int x = 0; x < s.cx; ++x, from += 3, to += 3)
                if (from[0] != key[0] || from[1] != key[1] || from[2] != key[2]) memcpy(to, from, 3);
        }
    } else {
        memcpy(canvasBits, faceBits.dsBm.bmBits, size_t(stride) * s.cy);
    }
    BitBlt(dc, 0, 0, s.cx, s.cy, canvasDc, 0, 0, SRCCOPY);
    SelectObject(canvasDc, old);
    DeleteDC(canvasDc);
    DeleteObject(canvas);
}

void PictureButton::Show(ButtonFace face) {
    shown_ = face;
    if (!hwnd_) return;
    HDC dc = GetDC(hwnd_);
    Draw(dc, face);
    ReleaseDC(hwnd_, dc);
}

bool PictureButton::MouseInside() const {
    POINT p;
    GetCursorPos(&p);
    RECT r;
    GetWindowRect(hwnd_, &r);
    return PtInRect(&r, p) != FALSE;
}

void PictureButton::Click() {
    mouseHeld_ = false;
    Show(ButtonFace::Highlight);
    PlaySoundFile(soundClick_);
    if (OnClick) OnClick();
    if (hwnd_)
        SendMessageA(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd_));
}

LRESULT CALLBACK PictureButton::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<PictureButton*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
    return self->HandleMessage(msg, wp, lp);
}

LRESULT PictureButton::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            Draw(dc, shown_);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_ENABLE:
            shown_ = RestingFace(wp != FALSE, down_, useDisabledBitmap_);
            Repaint();
            return 0;
        case WM_MOUSEMOVE:
            if (!tracking_) {
                tracking_ = true;
                TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, 0};
                TrackMouseEvent(&t);
                PlaySoundFile(soundMouseOver_);
                Show(FaceOnMouseEnter(enabled, mouseHeld_, useDisabledBitmap_));
                if (OnMouseEnter) OnMouseEnter();
            }
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            Show(FaceOnMouseLeave(enabled, down_, useDisabledBitmap_));
            if (OnMouseLeave) OnMouseLeave();
            return 0;
        case WM_LBUTTONDOWN:
            SetCapture(hwnd_);
            mouseHeld_ = true;
            Show(ButtonFace::Pressed);
            return 0;
        case WM_LBUTTONUP: {
            const bool wasHeld = mouseHeld_;
            if (GetCapture() == hwnd_) ReleaseCapture();
            mouseHeld_ = false;
            const bool inside = MouseInside();
            Show(FaceOnMouseUp(inside, down_));
            if (wasHeld && inside) Click();
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_BUTTON;
        case WM_KEYUP:
            if (wp == VK_SPACE || wp == VK_RETURN) Click();
            return 0;
        case BM_CLICK:
            if (enabled) Click();
            return 0;
        case BM_GETCHECK:
            return down_ ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            SetDown(wp == BST_CHECKED);
            return 0;
        case WM_SETTEXT: {
            const LRESULT r = DefWindowProcA(hwnd_, msg, wp, lp);
            caption_ = lp ? reinterpret_cast<const char*>(lp) : "";
            Recompose();
            return r;
        }
        case WM_NCDESTROY: {
            HWND hwnd = hwnd_;
            hwnd_ = nullptr;
            return DefWindowProcA(hwnd, msg, wp, lp);
        }
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

}  // namespace quelmar
