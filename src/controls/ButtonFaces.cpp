// Portable: no Windows headers; built natively for tests and fuzzing.
#include "controls/ButtonFaces.h"

#include <cstddef>

namespace quelmar {

ButtonFace RestingFace(bool enabled, bool down, bool useDisabledBitmap) {
    if (enabled) return down ? ButtonFace::Down : ButtonFace::Normal;
    return useDisabledBitmap ? ButtonFace::Disabled : ButtonFace::Normal;
}

ButtonFace FaceOnMouseEnter(bool enabled, bool mouseHeld, bool useDisabledBitmap) {
    if (enabled) return mouseHeld ? ButtonFace::Pressed : ButtonFace::Highlight;
    return useDisabledBitmap ? ButtonFace::Disabled : ButtonFace::Pressed;
}

ButtonFace FaceOnMouseLeave(bool enabled, bool down, bool useDisabledBitmap) {
    if (enabled) return down ? ButtonFace::Down : ButtonFace::Normal;
    return useDisabledBitmap ? ButtonFace::Disabled : ButtonFace::Normal;
}

ButtonFace FaceOnMouseUp(bool mouseInside, bool down) {
    if (mouseInside) return ButtonFace::Highlight;
    return down ? ButtonFace::Down : ButtonFace::Normal;
}

void AverageHalfSize(const uint8_t* big, int bigStride, uint8_t* small, int smallStride, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* top = big + size_t(2 * y) * bigStride;
        const uint8_t* bottom = top + bigStride;
        uint8_t* out = small + size_t(y) * smallStride;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int i = 6 * x + c;
                out[3 * x + c] = uint8_t((top[i] + top[i + 3] + bottom[i] + bottom[i + 3]) / 4);
            }
    }
}

}  // namespace quelmar
