// The picture button and the gradient panel, drawn for real.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "controls/PictureButton.h"
#include "controls/GradientPanel.h"
#include "support/TestSupport.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// A 24-bit picture filled with `fill`, with its four corner pixels in `corner`.
HBITMAP Picture(int w, int h, COLORREF fill, COLORREF corner) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // The negative height stores the rows top first, so the first row in memory is the top one, as
    // in the drawing coordinates used below.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    HBRUSH brush = CreateSolidBrush(fill);
    // A RECT excludes its right and bottom edges, so this covers the whole picture and its last
    // pixel is (w - 1, h - 1).
    RECT r{0, 0, w, h};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    for (POINT p : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}}) SetPixel(dc, p.x, p.y, corner);
    // A bitmap can be selected into only one DC at a time, so it is released here before it is
    // returned; PixelOf and FuchsiaishPixels select it again. The caller owns the handle and
    // deletes it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}

// Reads through a temporary memory DC and leaves the bitmap to its owner. The bitmap must not be
// selected into another DC at that moment, or SelectObject fails. A point outside the picture
// reads as CLR_INVALID.
COLORREF PixelOf(HBITMAP b, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// What the window shows on the screen at a point of its client area.
COLORREF ScreenPixel(HWND window, int x, int y) {
    POINT p{x, y};
    // The pixel is taken from the screen's own DC, so the window must already be visible, painted
    // and uncovered at that point; callers update and pump first.
    ClientToScreen(window, &p);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

// A pixel that reads as the transparent fuchsia, or as a blend of it with the face.
bool Fuchsiaish(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) > 200; }

// How many pixels of the picture are fuchsia-like, not counting the exact transparent colour
// when `keyAllowed`.
int FuchsiaishPixels(HBITMAP b, bool keyAllowed) {
    BITMAP info{};
    GetObjectA(b, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    int found = 0;
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // The bool adds 0 or 1. With `keyAllowed`, RGB(255, 0, 255) adds nothing while a blend
            // such as RGB(230, 20, 220) adds one; without it both are counted.
            found += Fuchsiaish(c) && !(keyAllowed && c == RGB(255, 0, 255));
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    return found;
}

// The button's client area as it paints itself, into a picture of its own.
HBITMAP Rendered(HWND button) {
    RECT r;
    GetClientRect(button, &r);
    HDC screen = GetDC(nullptr);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one compatible with that would lose the colours.
    HBITMAP b = CreateCompatibleBitmap(screen, r.right, r.bottom);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // The button is asked to draw straight into this DC and SendMessage returns only when it has
    // finished, so no pumping is needed and nothing covering the window can affect the result. The
    // caller deletes the returned bitmap.
    SendMessageA(button, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}

// Drains the queue twenty times with 10 ms between rounds, about 200 ms at least, so that messages
// arriving a little later, such as paints and timers, are handled too. One pass would miss those
// that were not yet due.
void Pump() {
    MSG msg;
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
    }
}

}  // namespace

TEST(PictureButton, SizeFacesAndTransparentCorners) {
    GradientPanel panel;  // a plain blue background behind the button
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 120, nullptr, nullptr, nullptr, nullptr);
    panel.Create(host, 0, 0, 300, 120);
    // Start and end are the same colour, so the gradient is flat and the corner checks can expect
    // one value wherever the button lies.
    panel.SetColorStart(RGB(0, 52, 102));
    panel.SetColorEnd(RGB(0, 52, 102));

    PictureButton button;
    button.SetTransparent(true);
    button.SetTransparentColor(RGB(255, 0, 255));
    HWND b = button.Create(panel.Handle(), 10, 10);
    RECT r;
    GetClientRect(b, &r);
    EXPECT_EQ(r.right, 100) << "an empty 100 × 100 picture at first";
    HBITMAP face = Picture(176, 39, RGB(240, 160, 48), RGB(255, 0, 255));
    button.SetDefaultBitmap(face);
    GetClientRect(b, &r);
    EXPECT_EQ(r.right, 176);
    EXPECT_EQ(r.bottom, 39);
    // Never set, the disabled face is the default picture.
    EXPECT_EQ(PixelOf(button.ComposedFace(ButtonFace::Disabled), 5, 5), RGB(240, 160, 48));
    // The point (1, 0) touches the fuchsia corner pixel, so this shows that composing the face
    // does not spread the corner colour to its neighbour.
    EXPECT_EQ(PixelOf(button.ComposedFace(ButtonFace::Normal), 1, 0), RGB(240, 160, 48));

    // The screen is read next, so the windows have to be painted first: the host at once, the rest
    // while the queue is pumped.
    UpdateWindow(host);
    Pump();
    EXPECT_EQ(ScreenPixel(b, 5, 5), RGB(240, 160, 48));
    EXPECT_EQ(ScreenPixel(b, 0, 0), RGB(0, 52, 102)) << "the fuchsia corner shows the panel behind";
    EXPECT_EQ(ScreenPixel(b, 175, 38), RGB(0, 52, 102));

    // Down latches and answers like a checked button; a click reaches the parent chain.
    SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(button.Down());
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(button.ShownFace(), ButtonFace::Down);
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    // The click leaves Highlight showing, although BM_SETCHECK had latched Down just before.
    EXPECT_EQ(button.ShownFace(), ButtonFace::Highlight);
    EnableWindow(b, FALSE);
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1) << "a disabled button does not click";
    EXPECT_EQ(button.ShownFace(), ButtonFace::Normal) << "disabled without its own picture: the normal face";

    DeleteObject(face);
    // Destroying the host destroys its child windows as well, while the button and panel objects
    // are still in scope.
    DestroyWindow(host);
}

// No window is created here: the faces are composed and read from the bitmaps alone. The same
// picture serves for Normal and Down, so a caption missing from either face fails its own pass of
// the loop.
TEST(PictureButton, CaptionIsWrittenOntoEveryFace) {
    PictureButton button;
    HBITMAP face = Picture(120, 30, RGB(0, 0, 128), RGB(0, 0, 128));
    button.SetDefaultBitmap(face);
    button.SetDownBitmap(face);
    button.SetCaptionCenterX(true);
    button.SetCaptionCenterY(true);
    button.SetCaption("WWWW");
    for (ButtonFace f : {ButtonFace::Normal, ButtonFace::Down}) {
        int white = 0;
        // Row 15 is the middle of the 30-pixel height and columns 30 to 89 are the middle half of
        // the width, where the centred caption must lie.
        for (int x = 30; x < 90; ++x) white += PixelOf(button.ComposedFace(f), x, 15) == RGB(255, 255, 255);
        EXPECT_GT(white, 3) << "the white caption crosses the middle line";
    }
    // The face is a single navy and the caption white, so any third colour inside the caption's
    // area can only come from smoothed glyph edges.
    button.SetAntialiasedText(true);
    int between = 0;
    for (int y = 5; y < 25; ++y)
        for (int x = 20; x < 100; ++x) {
            const COLORREF c = PixelOf(button.ComposedFace(ButtonFace::Normal), x, y);
            between += c != RGB(255, 255, 255) && c != RGB(0, 0, 128);
        }
    EXPECT_GT(between, 0) << "smoothed text has shades between the caption and the face";
    DeleteObject(face);
}

TEST(GradientPanel, PaintsFromStartToEnd) {
    GradientPanel panel;
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    panel.Create(host, 0, 0, 100, 50);
    panel.SetColorStart(RGB(0, 0, 0));
    panel.SetColorEnd(RGB(255, 255, 255));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP b = CreateCompatibleBitmap(screen, 100, 50);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, b);
    panel.Paint(dc, 100, 50);
    EXPECT_EQ(GetPixel(dc, 0, 10), RGB(0, 0, 0));
    // The shade follows x / width: 255 × 50 / 100 = 127.5 gives 128, and 255 × 99 / 100 = 252.45
    // gives 252. The last column therefore stops just short of the end colour.
    EXPECT_EQ(GetPixel(dc, 50, 10), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(dc, 99, 10), RGB(252, 252, 252));
    panel.SetDirection(GradientDirection::drTopToBottom);
    panel.Paint(dc, 100, 50);
    // Now only y counts: row 25 of 50 is halfway, so the shade is 128 again although x is 70.
    EXPECT_EQ(GetPixel(dc, 70, 25), RGB(128, 128, 128));
    // The bitmap has to leave the DC before DeleteObject, which fails on a bitmap that is still
    // selected.
    SelectObject(dc, old);
    DeleteObject(b);
    DeleteDC(dc);

    panel.SetCaptionAlign(CaptionAlign::alRight);
    panel.SetCaptionVAlign(CaptionVAlign::alMiddle);
    const POINT at = panel.CaptionPosition(100, 50, SIZE{30, 10});
    // Right alignment keeps a margin of 5 pixels, giving x = 65; the middle is (50 - 10) / 2 = 20.
    EXPECT_EQ(at.x, 100 - 30 - 5);
    EXPECT_EQ(at.y, 20);
    DestroyWindow(host);
}

TEST(PictureButton, ProgramFacesKeepTheirPixels) {
    HBITMAP face = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), "BUTTON_NAV_DOWN", IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(face, nullptr);
    PictureButton button;
    button.SetDefaultBitmap(face);
    // The same two points are read from the loaded resource and then from the composed face, so a
    // failure tells whether the picture or the composing changed the colour.
    EXPECT_EQ(PixelOf(face, 0, 0), RGB(255, 0, 255));
    EXPECT_EQ(PixelOf(face, 4, 0), RGB(0x8A, 0x4A, 0x00));
    EXPECT_EQ(PixelOf(button.ComposedFace(ButtonFace::Normal), 0, 0), RGB(255, 0, 255));
    EXPECT_EQ(PixelOf(button.ComposedFace(ButtonFace::Normal), 4, 0), RGB(0x8A, 0x4A, 0x00));
    DeleteObject(face);
}

// Stretching a picture can mix the transparent colour into its edge pixels, and such blends no
// longer match the key and would show as a pink fringe. Every kind of face is therefore loaded at
// three scales and searched for them, first as composed and then as drawn.
TEST(PictureButton, ScaledProgramFacesShowNoFringeOfTheTransparentColour) {
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 600, 200, nullptr, nullptr, nullptr, nullptr);
    GradientPanel panel;
    panel.Create(host, 0, 0, 600, 200);
    panel.SetColorStart(RGB(0, 52, 102));
    panel.SetColorEnd(RGB(0, 52, 102));
    // Each resource name ending is paired with the setter for that face, so one loop loads them
    // all; NAV with NORMAL gives BUTTON_NAV_NORMAL.
    const struct { const char* face; void (PictureButton::*set)(HBITMAP); } faces[] = {
        {"NORMAL", &PictureButton::SetDefaultBitmap}, {"HIGHLIGHT", &PictureButton::SetHighlightBitmap},
        {"PRESSED", &PictureButton::SetPressedBitmap}, {"DOWN", &PictureButton::SetDownBitmap}};
    for (const UINT dpi : {96u, 144u, 192u})
        for (const char* kind : {"NAV", "ACTION", "SMALL"}) {
            const std::string what = std::string(kind) + " at " + std::to_string(dpi) + " dots per inch";
            PictureButton button;
            button.SetTransparent(true);
            button.SetTransparentColor(RGB(255, 0, 255));
            button.SetCaptionCenterX(true);
            button.SetCaptionCenterY(true);
            HWND b = button.Create(panel.Handle(), 10, 10);
            button.SetPictureDpi(dpi);
            SIZE source{};
            for (const auto& f : faces) {
                const std::string name = std::string("BUTTON_") + kind + "_" + f.face;
                HBITMAP picture =
                    static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, 0));
                ASSERT_NE(picture, nullptr) << name;
                BITMAP info{};
                GetObjectA(picture, sizeof info, &info);
                // Overwritten on each pass, so after the loop it holds the size of the DOWN
                // picture, and the size check below relies on the faces of one kind being equally
                // large.
                source = {info.bmWidth, info.bmHeight};
                (button.*f.set)(picture);
                // The handle goes right after the setter while the faces are still examined below,
                // so the button must not depend on the caller's bitmap staying alive.
                DeleteObject(picture);
            }
            button.SetCaption("Programs");
            RECT r;
            GetClientRect(b, &r);
            // MulDiv rounds to the nearest whole pixel, halves upwards: a height of 39 at 144 dpi
            // is 58.5 and becomes 59.
            EXPECT_EQ(r.right, MulDiv(source.cx, int(dpi), 96)) << what;
            EXPECT_EQ(r.bottom, MulDiv(source.cy, int(dpi), 96)) << what;
            // A composed face may still hold the exact key colour, which is replaced only when the
            // button is drawn, so here only blends count as faults.
            for (ButtonFace face : {ButtonFace::Normal, ButtonFace::Highlight, ButtonFace::Pressed, ButtonFace::Down})
                EXPECT_EQ(FuchsiaishPixels(button.ComposedFace(face), true), 0) << what << ", face " << int(face);
            for (const bool down : {false, true}) {
                button.SetDown(down);
                HBITMAP shown = Rendered(b);
                // Once drawn, the panel must show through, so even the exact key colour counts.
                EXPECT_EQ(FuchsiaishPixels(shown, false), 0) << what << (down ? ", down" : ", up") << ": drawn";
                DeleteObject(shown);
            }
        }
    DestroyWindow(host);
}

TEST(PictureButton, PressMoveOffAndReleaseDoesNotClick) {
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 200, 200, 300, 120, nullptr, nullptr, nullptr, nullptr);
    PictureButton button;
    HBITMAP face = Picture(120, 30, RGB(0, 0, 128), RGB(0, 0, 128));
    button.SetDefaultBitmap(face);
    HWND b = button.Create(host, 10, 10);
    button.SetDefaultBitmap(face);
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };

    RECT r;
    GetWindowRect(b, &r);
    // The real cursor is moved along with the coordinates in each message, so both agree on
    // whether the pointer is over the button.
    SetCursorPos(r.left + 5, r.top + 5);
    SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(button.ShownFace(), ButtonFace::Pressed);
    SetCursorPos(r.right + 50, r.bottom + 50);
    // The button is 120 × 30, so the client point (200, 100) lies outside it, as does the cursor.
    // The release must drop the pressed face without calling OnClick.
    SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(200, 100));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.ShownFace(), ButtonFace::Normal);

    SetCursorPos(r.left + 5, r.top + 5);
    SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(clicks, 1);
    // The cursor is still over the button after this release, so it shows Highlight, where the
    // release outside went back to Normal.
    EXPECT_EQ(button.ShownFace(), ButtonFace::Highlight);
    DeleteObject(face);
    DestroyWindow(host);
}
