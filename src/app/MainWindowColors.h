// MainWindowColors.h — the colours and brushes of the main window's look.
#pragma once
#include <windows.h>

namespace quelmar {

inline constexpr COLORREF kFrameColor = RGB(0, 52, 102);        // navigation column and link row
inline constexpr COLORREF kPageColor = RGB(255, 255, 255);
inline constexpr COLORREF kBrokenRowColor = RGB(255, 217, 217);
inline constexpr COLORREF kLinkColor = RGB(255, 255, 255);
inline constexpr COLORREF kLinkHotColor = RGB(0, 255, 255);     // aqua
inline constexpr COLORREF kUrlLinkColor = RGB(0, 0, 255);
inline constexpr COLORREF kUrlPlainColor = RGB(64, 56, 56);
inline constexpr COLORREF kInvalidColor = RGB(255, 0, 0);
inline constexpr COLORREF kCorrectColor = RGB(0, 128, 0);

HBRUSH FrameBrush();
HBRUSH PageBrush();

}  // namespace quelmar
