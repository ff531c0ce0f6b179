// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/Bgra32Image.h"

#include <array>
#include <cstddef>

namespace quelmar {

void PremultiplyAlpha(Bgra32Image& image) {
    // One table for all pixels: T[a][c] = (a × c) div 255.
    static const auto table = [] {
        std::array<std::array<uint8_t, 256>, 256> t{};
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) t[a][c] = uint8_t(a * c / 255);
        return t;
    }();
    for (std::size_t i = 0; i + 3 < image.Pixels.size(); i += 4) {
        const auto& row = table[image.Pixels[i + 3]];
        image.Pixels[i] = row[image.Pixels[i]];
        image.Pixels[i + 1] = row[image.Pixels[i + 1]];
        image.Pixels[i + 2] = row[image.Pixels[i + 2]];
    }
}

}  // namespace quelmar
