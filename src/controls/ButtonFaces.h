// ButtonFaces.h — the rules of the picture button that need no window: which of its five faces is
// drawn in which state, and the 2 × 2 averaging that smooths a caption drawn at twice the size.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <vector>

namespace quelmar {

enum class ButtonFace { Normal, Highlight, Pressed, Down, Disabled };

// The face when the button is painted without a mouse event.
ButtonFace RestingFace(bool enabled, bool down, bool useDisabledBitmap);
// The face drawn when the mouse enters the button.
ButtonFace FaceOnMouseEnter(bool enabled, bool mouseHeld, bool useDisabledBitmap);
// The face drawn when the mouse leaves it.
ButtonFace FaceOnMouseLeave(bool enabled, bool down, bool useDisabledBitmap);
// The face after the left button is released (MouseHeld is false then).
ButtonFace FaceOnMouseUp(bool mouseInside, bool down);

// Each pixel of a width × height 24-bit picture (3 bytes per pixel, rows of stride bytes) becomes
// the average, channel by channel, of the 2 × 2 block of a picture of twice the size that covers
// it (the sum of four divided by 4, the remainder dropped).
void AverageHalfSize(const uint8_t* big, int bigStride, uint8_t* small, int smallStride, int width, int height);

}  // namespace quelmar
