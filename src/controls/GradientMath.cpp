// Portable: no Windows headers; built natively for tests and fuzzing.
#include "controls/GradientMath.h"

#include <cmath>
#include <initializer_list>

namespace quelmar {

uint8_t GradientChannel(int b, int A, int start, int end) {
    if (A <= 0) return uint8_t(start);
    const double value = double(b) * double(end - start) / double(A) + double(start);
    const double rounded = std::nearbyint(value);  // the default rounding: nearest, ties to even
    return uint8_t(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

uint32_t GradientColor(int b, int A, uint32_t start, uint32_t end) {
    uint32_t color = 0;
    for (int shift : {0, 8, 16})
        color |= uint32_t(GradientChannel(b, A, int((start >> shift) & 0xFF), int((end >> shift) & 0xFF))) << shift;
    return color;
}

}  // namespace quelmar
