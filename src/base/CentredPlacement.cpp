// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/CentredPlacement.h"

namespace quelmar {

namespace {

// The start of a `length` span centred on [from, to), kept inside [low, high); the low end wins
// when the span does not fit, so that a caption stays reachable.
int CentredStart(int length, int from, int to, int low, int high) {
    int start = from + (to - from - length) / 2;
    if (start + length > high) start = high - length;
    if (start < low) start = low;
    return start;
}

}  // namespace

PlacementPoint CentredPosition(int width, int height, const PlacementRect& reference, const PlacementRect& workArea) {
    return {CentredStart(width, reference.Left, reference.Right, workArea.Left, workArea.Right),
            CentredStart(height, reference.Top, reference.Bottom, workArea.Top, workArea.Bottom)};
}

}  // namespace quelmar
