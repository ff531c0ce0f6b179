// GradientPanel.h — a panel painted with a two-colour linear gradient, left to right or top to
// bottom, with its caption at one of nine places. It also holds controls: labels and check boxes
// on it show the gradient behind their text, and what its controls report goes to the top-level
// window, as from any page.
#pragma once
#include <windows.h>

#include <string>

#include "win/ResourceOwners.h"
#include "win/WindowBase.h"

namespace quelmar {

enum class GradientDirection { drLeftToRight, drTopToBottom };
enum class CaptionAlign { alLeft, alCenter, alRight };
enum class CaptionVAlign { alTop, alMiddle, alBottom };

class GradientPanel : public WindowBase {
public:
    HWND Create(HWND parent, int x, int y, int width, int height, bool visible = true);

    // Each setter stores the value and repaints, also when the value is unchanged.
    void SetDirection(GradientDirection v) { direction_ = v; Changed(); }
    void SetColorStart(COLORREF v) { colorStart_ = v; Changed(); }
    void SetColorEnd(COLORREF v) { colorEnd_ = v; Changed(); }
    void SetCaptionAlign(CaptionAlign v) { captionAlign_ = v; Changed(); }
    void SetCaptionVAlign(CaptionVAlign v) { captionVAlign_ = v; Changed(); }
    void SetCaptionPadding(int v) { captionPadding_ = v; Changed(); }
    void SetCaption(const std::string& v) { caption_ = v; Changed(); }

    GradientDirection Direction() const { return direction_; }
    COLORREF ColorStart() const { return colorStart_; }
    COLORREF ColorEnd() const { return colorEnd_; }

    // Paints the panel into `dc` as it appears on the screen (width × height of the client area).
    void Paint(HDC dc, int width, int height) const;
    // Where the caption stands for a caption of that size.
    POINT CaptionPosition(int width, int height, SIZE text) const;

    // Delphi's TColor values, as the forms store them ($00BBGGRR, the same layout as COLORREF).
    static COLORREF FromTColor(int value) { return COLORREF(value); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Changed();
    HBRUSH BackgroundBrush();   // the painted gradient as a pattern, for the controls on it

    GradientDirection direction_ = GradientDirection::drLeftToRight;
    COLORREF colorStart_ = 8421504;    // $808080
    COLORREF colorEnd_ = 16777215;     // $FFFFFF
    CaptionAlign captionAlign_ = CaptionAlign::alLeft;
    CaptionVAlign captionVAlign_ = CaptionVAlign::alTop;
    int captionPadding_ = 5;
    std::string caption_;
    HFONT font_ = nullptr;       // the font it was given; owned by whoever gave it
    BrushHandle background_;
    SIZE backgroundSize_{};
};

}  // namespace quelmar
