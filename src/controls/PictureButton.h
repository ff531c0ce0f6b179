// PictureButton.h — a push button drawn entirely from pictures: one picture per state (normal,
// highlighted under the mouse, pressed, latched down, disabled), a caption drawn onto each, and a
// transparent colour through which the background shows. It reports a click to its parent like a
// standard button (WM_COMMAND with BN_CLICKED) and answers BM_CLICK, BM_GETCHECK and BM_SETCHECK
// (the latched state), so code and tests drive it as they drive any button.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "controls/ButtonFaces.h"
#include "win/ResourceOwners.h"
#include "win/WindowBase.h"

namespace quelmar {

class PictureButton : public WindowBase {
public:
    PictureButton();

    HWND Create(HWND parent, int x, int y, int id = 0, bool visible = true);

    // Source pictures: copied; the control takes the picture's size and content. Setting the
    // default picture also fills the disabled one until that is set on its own.
    void SetDefaultBitmap(HBITMAP picture);
    void SetHighlightBitmap(HBITMAP picture);
    void SetPressedBitmap(HBITMAP picture);
    void SetDownBitmap(HBITMAP picture);
    void SetDisabledBitmap(HBITMAP picture);
    void SetUseDisabledBitmap(bool v) { useDisabledBitmap_ = v; Repaint(); }
    void SetAutoSize(bool v);
    void SetDown(bool v);
    void SetTransparent(bool v);
    void SetTransparentColor(COLORREF v);
    // The pictures are drawn for 96 dots per inch and shown at `dpi`: scaled smoothly, with the
    // transparent colour kept out of the blend, so no fringe of it shows round the corners.
    void SetPictureDpi(UINT dpi);

    void SetCaption(const std::string& v);
    void SetCaptionX(int v) { captionX_ = v; Recompose(); }
    void SetCaptionY(int v) { captionY_ = v; Recompose(); }
    void SetCaptionCenterX(bool v) { captionCenterX_ = v; Recompose(); }
    void SetCaptionCenterY(bool v) { captionCenterY_ = v; Recompose(); }
    void SetAntialiasedText(bool v) { antialiasedText_ = v; Recompose(); }
    void SetFontName(const std::string& v) { fontName_ = v; Recompose(); }
    void SetFontSize(int v) { fontSize_ = v; Recompose(); }
    void SetFontColor(COLORREF v) { fontColor_ = v; Recompose(); }
    void SetFontBold(bool v) { fontBold_ = v; Recompose(); }
    void SetFontItalic(bool v) { fontItalic_ = v; Recompose(); }
    void SetFontUnderline(bool v) { fontUnderline_ = v; Recompose(); }
    void SetSoundClick(const std::string& v) { soundClick_ = v; }
    void SetSoundMouseOver(const std::string& v) { soundMouseOver_ = v; }

    bool Down() const { return down_; }
    const std::string& Caption() const { return caption_; }
    // The face on the screen now, and a composed face (picture with its caption), for tests.
    ButtonFace ShownFace() const { return shown_; }
    HBITMAP ComposedFace(ButtonFace face) const { return composed_[int(face)].Get(); }

    std::function<void()> OnClick, OnMouseEnter, OnMouseLeave;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void SetSource(ButtonFace face, HBITMAP picture);
    void Recompose();
    void Compose(ButtonFace face);
    void ApplyAutoSize();
    void Repaint() { if (Handle()) InvalidateRect(Handle(), nullptr, TRUE); }
    void Show(ButtonFace face);   // draws a face at once
    void Draw(HDC dc, ButtonFace face);
    void Click();
    bool MouseInside() const;
    FontHandle MakeFont(int scale) const;

    BitmapHandle sources_[5];
    BitmapHandle composed_[5];
    bool disabledBitmapSet_ = false;
    bool useDisabledBitmap_ = false;
    bool autoSize_ = true;
    bool down_ = false;
    bool transparent_ = false;
    COLORREF transparentColor_ = RGB(255, 255, 255);
    UINT pictureDpi_ = 96;
    std::string caption_;
    int captionX_ = 0, captionY_ = 0;
    bool captionCenterX_ = false, captionCenterY_ = false;
    bool antialiasedText_ = false;
    std::string fontName_ = "Tahoma";
    int fontSize_ = 8;
    COLORREF fontColor_ = RGB(255, 255, 255);
    bool fontBold_ = true, fontItalic_ = false, fontUnderline_ = false;
    std::string soundClick_, soundMouseOver_;
    bool mouseHeld_ = false;
    bool tracking_ = false;
    ButtonFace shown_ = ButtonFace::Normal;
};

}  // namespace quelmar
