// CentredPlacement.h — where a window goes to be centred on another one (or on the screen's work
// area) without leaving that work area.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once

namespace quelmar {

// Screen rectangles, right and bottom exclusive.
struct PlacementRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct PlacementPoint {
    int X = 0, Y = 0;
};

// The top-left corner of a width × height window centred on `reference`, then moved the least
// distance that keeps it inside `workArea`; a window larger than the work area keeps its top-left
// corner at the work area's.
PlacementPoint CentredPosition(int width, int height, const PlacementRect& reference, const PlacementRect& workArea);

}  // namespace quelmar
