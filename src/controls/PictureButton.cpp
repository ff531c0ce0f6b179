/*
 * Keeps two sets of pictures per button state: the sources as given, and composed faces that are
 * scaled and carry the caption. A change to a picture, the caption or the font runs Recompose,
 * which builds the faces from the sources again; ApplyAutoSize then reads the normal face, so it
 * has to come after. Mouse and state messages merely choose a face: Show draws it at once, while
 * Repaint leaves it to the next WM_PAINT. Both end in Draw, which merges the face with the
 * background. Mouse, keyboard and BM_CLICK clicks all meet in Click.
 */
#include "controls/PictureButton.h"

#include <mmsystem.h>
#include <uxtheme.h>

#include <cstring>
#include <optional>
#include <vector>

#include "controls/KeyedScale.h"
#include "win/Dpi.h"

namespace quelmar {

namespace {

const WindowClass kClass{"QuelmarPictureButton", 0, IDC_HAND};

// A top-down DIB section of the given bit depth, filled with zero.
BitmapHandle NewBitmap(int width, int height, int bits, void** pixels = nullptr) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, the order in which the pixel loops here
    // and ScaleKeyedPicture walk the rows.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = WORD(bits);
    void* p = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    // Null when the bitmap could not be made, which lets a caller test the pixels instead of the
    // handle.
    if (pixels) *pixels = p;
    return BitmapHandle(b);
}

SIZE BitmapSize(HBITMAP b) {
    BITMAP info{};
    if (!b || !GetObjectA(b, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

// A 24-bit top-down copy of a picture (its own pixels, whatever the source format).
BitmapHandle CopyAs24Bit(HBITMAP source) {
    const SIZE s = BitmapSize(source);
    // A null or unreadable picture has size 0 × 0 and becomes a single black pixel, so later steps
    // still have a bitmap to work on.
    BitmapHandle copy = NewBitmap(s.cx > 0 ? s.cx : 1, s.cy > 0 ? s.cy : 1, 24);
    MemoryDC from, to;
    SelectedObject fromPicture(from.Get(), source), toPicture(to.Get(), copy.Get());
    BitBlt(to.Get(), 0, 0, s.cx, s.cy, from.Get(), 0, 0, SRCCOPY);
    return copy;
}

// The picture at `dpi` (pictures are drawn for 96 dots per inch); the key colour, when given,
// stays apart from the picture's own colours.
BitmapHandle ScaledForDpi(BitmapHandle picture, UINT dpi, std::optional<COLORREF> key) {
    // The picture comes in by value and goes back unchanged at the default resolution, and also
    // when its pixels cannot be reached or the new bitmap fails.
    if (dpi == kDefaultDpi) return picture;
    const SIZE s = BitmapSize(picture.Get());
    DIBSECTION from{};
    if (s.cx <= 0 || s.cy <= 0 || !GetObjectA(picture.Get(), sizeof from, &from) || !from.dsBm.bmBits) return picture;
    void* bits = nullptr;
    const int width = ScaleForDpi(s.cx, dpi), height = ScaleForDpi(s.cy, dpi);
    BitmapHandle scaled = NewBitmap(width, height, 24, &bits);
    if (!bits) return picture;
    // GDI may still be holding back the drawing that filled this picture; it must be finished
    // before the pixels are read directly.
    GdiFlush();
    std::optional<Bgr24Color> keyColor;
    // COLORREF keeps red in its lowest byte, whereas the pixels start with blue, so the channels
    // are picked out by name. The target's row length below is rounded up to a multiple of four:
    // 50 pixels take 150 bytes and occupy 152.
    if (key) keyColor = Bgr24Color{GetBValue(*key), GetGValue(*key), GetRValue(*key)};
    ScaleKeyedPicture({static_cast<uint8_t*>(from.dsBm.bmBits), s.cx, s.cy, from.dsBm.bmWidthBytes},
                      {static_cast<uint8_t*>(bits), width, height, (width * 3 + 3) & ~3}, keyColor);
    return scaled;
}

void PlaySoundFile(const std::string& file) {
    // SND_ASYNC returns without waiting for the sound to end, and SND_NODEFAULT keeps a missing
    // file silent instead of playing the system's default sound.
    if (!file.empty()) PlaySoundA(file.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
}

}  // namespace

PictureButton::PictureButton() {
    // Until pictures are set, the faces are black squares of the same 100 × 100 size that Create
    // gives the window.
    for (BitmapHandle& source : sources_) source = NewBitmap(100, 100, 24);
}

// Pictures and properties may be set before this call, since composing needs no window. For a
// child window the menu argument carries the control id that Click reports.
HWND PictureButton::Create(HWND parent, int x, int y, int id, bool visible) {
    HWND hwnd = CreateHandle(kClass, 0, caption_, WS_CHILD | WS_TABSTOP | (visible ? WS_VISIBLE : 0), x, y, 100, 100,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
    Recompose();
    ApplyAutoSize();
    return hwnd;
}

// Only stores the copy; the caller must run Recompose before the new picture can show.
void PictureButton::SetSource(ButtonFace face, HBITMAP picture) { sources_[int(face)] = CopyAs24Bit(picture); }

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
    // From here on SetDefaultBitmap leaves the disabled picture alone. The window's size follows
    // the normal face, so no resize is needed.
    disabledBitmapSet_ = true;
    Recompose();
}

void PictureButton::SetAutoSize(bool v) {
    autoSize_ = v;
    ApplyAutoSize();
}

void PictureButton::ApplyAutoSize() {
    if (!autoSize_ || !Handle()) return;
    const SIZE s = BitmapSize(composed_[int(ButtonFace::Normal)].Get());
    SetWindowPos(Handle(), nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PictureButton::SetDown(bool v) {
    down_ = v;
    // Without a window the button counts as enabled, so the latched state can be set before
    // Create.
    shown_ = RestingFace(Handle() ? IsWindowEnabled(Handle()) != FALSE : true, down_, useDisabledBitmap_);
    Repaint();
}

// A scaled picture keeps the transparent colour apart: it is scaled again when that changes.
void PictureButton::SetTransparent(bool v) {
    if (transparent_ == v) return;
    transparent_ = v;
    Recompose();
}

void PictureButton::SetTransparentColor(COLORREF v) {
    if (transparentColor_ == v) return;
    transparentColor_ = v;
    Recompose();
}

void PictureButton::SetPictureDpi(UINT dpi) {
    if (pictureDpi_ == dpi) return;
    pictureDpi_ = dpi;
    Recompose();
    ApplyAutoSize();
}

void PictureButton::SetCaption(const std::string& v) {
    caption_ = v;
    // Goes directly to the default handling, because sending WM_SETTEXT would reach the case in
    // HandleMessage and compose the faces a second time.
    if (Handle()) DefaultHandling(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(v.c_str()));  // the window text too
    Recompose();
}

FontHandle PictureButton::MakeFont(int scale) const {
    // A negative height asks for the character height without the internal leading. At 96 dots per
    // inch 8 points give -11, and scale 2 gives -21, not exactly double, because the rounding
    // comes after the scaling.
    const int height = -MulDiv(fontSize_ * scale, GetDeviceCaps(WindowDC().Get(), LOGPIXELSY), 72);
    return FontHandle(CreateFontA(height, 0, 0, 0, fontBold_ ? FW_BOLD : FW_NORMAL, fontItalic_, fontUnderline_, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       fontName_.c_str()));
}

// Starting from sources_ each time keeps an old caption from remaining under the new one.
void PictureButton::Recompose() {
    for (int i = 0; i < 5; ++i) Compose(ButtonFace(i));
    Repaint();
}

// The source picture with the caption written on it; with smoothed text the caption is written
// at twice the size on a picture of twice the size, and every 2 × 2 block is averaged back.
void PictureButton::Compose(ButtonFace face) {
    const HBITMAP source = sources_[int(face)].Get();
    BitmapHandle& target = composed_[int(face)];
    // The key is passed only for a transparent button; otherwise its colour is an ordinary one and
    // blends like the rest.
    target = ScaledForDpi(CopyAs24Bit(source), pictureDpi_,
                          transparent_ ? std::optional<COLORREF>(transparentColor_) : std::nullopt);
    if (caption_.empty()) return;
    const SIZE s = BitmapSize(target.Get());

    MemoryDC dc;
    const FontHandle font = MakeFont(1);
    SelectedObject fontInDc(dc.Get(), font.Get());
    SIZE text{};
    GetTextExtentPoint32A(dc.Get(), caption_.c_str(), int(caption_.size()), &text);
    // Centring uses the text size at normal scale, for smoothed text too. A text 120 wide on a
    // face of 100 starts at -10 and loses the same amount on both sides.
    const int x = captionCenterX_ ? (s.cx - text.cx) / 2 : captionX_;
    const int y = captionCenterY_ ? (s.cy - text.cy) / 2 : captionY_;
    SelectedObject targetInDc(dc.Get(), target.Get());
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), fontColor_);
    if (!antialiasedText_) {
        TextOutA(dc.Get(), x, y, caption_.c_str(), int(caption_.size()));
        return;
    }
    void* bigBits = nullptr;
    const BitmapHandle big = NewBitmap(2 * s.cx, 2 * s.cy, 24, &bigBits);
    {
        MemoryDC bigDc;
        SelectedObject bigInDc(bigDc.Get(), big.Get());
        // Doubling turns a pixel of value 200 into four of 200, which average to 200 again. Pixels
        // the text does not touch thus keep their exact colour, and Draw relies on that to
        // recognise the transparent one.
        StretchBlt(bigDc.Get(), 0, 0, 2 * s.cx, 2 * s.cy, dc.Get(), 0, 0, s.cx, s.cy, SRCCOPY);
        const FontHandle bigFont = MakeFont(2);
        SelectedObject bigFontInDc(bigDc.Get(), bigFont.Get());
        SetBkMode(bigDc.Get(), TRANSPARENT);
        SetTextColor(bigDc.Get(), fontColor_);
        TextOutA(bigDc.Get(), 2 * x, 2 * y, caption_.c_str(), int(caption_.size()));
        GdiFlush();
    }
    DIBSECTION section{};
    GetObjectA(target.Get(), sizeof section, &section);
    // The two row lengths are rounded separately: a width of 50 gives 152 and 300 bytes, so one
    // cannot be derived by doubling the other.
    const int smallStride = ((s.cx * 3 + 3) & ~3), bigStride = ((2 * s.cx * 3 + 3) & ~3);
    // Both bitmaps are about to be used through their memory, so drawing still queued for either
    // has to be done first.
    GdiFlush();
    AverageHalfSize(static_cast<const uint8_t*>(bigBits), bigStride, static_cast<uint8_t*>(section.dsBm.bmBits),
                    smallStride, s.cx, s.cy);
}

// The face is put together off screen: the background behind the button first (when the button
// is transparent), then every face pixel that is not the transparent colour, compared exactly.
void PictureButton::Draw(HDC dc, ButtonFace face) {
    const HBITMAP picture = composed_[int(face)].Get();
    const SIZE s = BitmapSize(picture);
    DIBSECTION faceBits{};
    // Before the first Recompose there is no composed face, and nothing is drawn.
    if (s.cx <= 0 || s.cy <= 0 || !GetObjectA(picture, sizeof faceBits, &faceBits) || !faceBits.dsBm.bmBits) return;
    void* canvasBits = nullptr;
    const BitmapHandle canvas = NewBitmap(s.cx, s.cy, 24, &canvasBits);
    MemoryDC canvasDc(dc);
    SelectedObject canvasInDc(canvasDc.Get(), canvas.Get());
    // Face and canvas are both 24-bit bitmaps of the same width, so one row length serves both.
    const int stride = (s.cx * 3 + 3) & ~3;
    if (transparent_) {
        RECT r{0, 0, s.cx, s.cy};
        // Has the parent draw its own background into the canvas; a GradientPanel does so in its
        // WM_PRINTCLIENT case.
        DrawThemeParentBackground(Handle(), canvasDc.Get(), &r);
        // The background must be complete before the loop writes over it, or queued drawing could
        // land on top of the face.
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
    // A single copy to the window means the bare background is not seen for a moment before the
    // face.
    BitBlt(dc, 0, 0, s.cx, s.cy, canvasDc.Get(), 0, 0, SRCCOPY);
}

// Draws without waiting for WM_PAINT, so a pressed or highlighted face is visible before the sound
// or handler that follows. Without a window the face is just remembered.
void PictureButton::Show(ButtonFace face) {
    shown_ = face;
    if (!Handle()) return;
    Draw(WindowDC(Handle()).Get(), face);
}

bool PictureButton::MouseInside() const {
    POINT p;
    GetCursorPos(&p);
    RECT r;
    GetWindowRect(Handle(), &r);
    // Both the point and the rectangle are in screen coordinates. The right and bottom edges count
    // as outside: from 100 to 200, 199 is inside and 200 is not.
    return PtInRect(&r, p) != FALSE;
}

// Leaves the highlighted face showing, in place of the one WM_LBUTTONUP has just drawn. OnClick
// runs before the parent is told, and Handle() is read after it, so WM_COMMAND is left out when
// there is no window by then.
void PictureButton::Click() {
    mouseHeld_ = false;
    Show(ButtonFace::Highlight);
    PlaySoundFile(soundClick_);
    if (OnClick) OnClick();
    if (HWND hwnd = Handle())
        SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
}

LRESULT PictureButton::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const HWND hwnd = Handle();
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Draw(dc, shown_);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            Draw(reinterpret_cast<HDC>(wp), shown_);
            return 0;
        case WM_ENABLE:
            shown_ = RestingFace(wp != FALSE, down_, useDisabledBitmap_);
            Repaint();
            return 0;
        case WM_MOUSEMOVE:
            // Windows sends no message for the mouse coming in, so the first move counts as that.
            // The TME_LEAVE request ends with the WM_MOUSELEAVE it produces; clearing tracking_
            // there makes the next move ask again. The sound and OnMouseEnter thus come once per
            // visit, not at each move.
            if (!tracking_) {
                tracking_ = true;
                TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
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
            // With the capture the release arrives here even when the mouse has left the button,
            // so mouseHeld_ gets cleared.
            SetCapture(hwnd);
            mouseHeld_ = true;
            Show(ButtonFace::Pressed);
            return 0;
        case WM_LBUTTONUP: {
            // Saved before the flag is cleared. A release counts as a click if the press began on
            // this button and the mouse is still over it; dragging away cancels.
            const bool wasHeld = mouseHeld_;
            if (GetCapture() == hwnd) ReleaseCapture();
            mouseHeld_ = false;
            const bool inside = MouseInside();
            Show(FaceOnMouseUp(inside, down_));
            if (wasHeld && inside) Click();
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_BUTTON;
        case WM_KEYUP:
            // Acting on the release gives one click per keystroke, since a key held down repeats
            // its key-down message.
            if (wp == VK_SPACE || wp == VK_RETURN) Click();
            return 0;
        case BM_CLICK:
            if (enabled) Click();
            return 0;
        case BM_GETCHECK:
            return down_ ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            // Any value other than BST_CHECKED, the indeterminate one included, unlatches the
            // button.
            SetDown(wp == BST_CHECKED);
            return 0;
        case WM_SETTEXT: {
            // The default handling stores the window text first; caption_ then takes the same
            // text, with a null pointer counting as empty.
            const LRESULT r = DefaultHandling(msg, wp, lp);
            caption_ = lp ? reinterpret_cast<const char*>(lp) : "";
            Recompose();
            return r;
        }
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace quelmar
