// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/Bgra32Image.h"

#include <array>
#include <cstddef>

#include "base/AreaShares.h"

namespace quelmar {

// Changes alpha in place with PremultiplyAlpha, or builds a resized copy with AreaScaled from the
// weights AreaShares gives for each axis. AreaScaled weights colours by alpha itself, so a picture
// that needs both must be scaled first and premultiplied afterwards.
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
        // Alpha 128 and channel 200 give 25600 div 255, which is 100.
        image.Pixels[i] = row[image.Pixels[i]];
        image.Pixels[i + 1] = row[image.Pixels[i + 1]];
        image.Pixels[i + 2] = row[image.Pixels[i + 2]];
    }
}

Bgra32Image AreaScaled(const Bgra32Image& image, int width, int height) {
    Bgra32Image scaled{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    // A source without pixels gives a picture of the new size filled with zeros.
    if (image.Width <= 0 || image.Height <= 0) return scaled;
    const auto across = AreaShares(image.Width, width), down = AreaShares(image.Height, height);
    // The weights of a new pixel add up to the source width across and the source height down, so
    // their products add up to this.
    const int64_t whole = int64_t(image.Width) * image.Height;
    uint8_t* out = scaled.Pixels.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, out += 4) {
            int64_t alpha = 0, sum[3] = {0, 0, 0};
            for (const AreaShare& row : down[size_t(y)])
                for (const AreaShare& column : across[size_t(x)]) {
                    const uint8_t* p = &image.Pixels[(size_t(row.Index) * image.Width + column.Index) * 4];
                    const int64_t weight = row.Weight * column.Weight * p[3];
                    alpha += weight;
                    for (int c = 0; c < 3; ++c) sum[c] += weight * p[c];
                }
            // Also keeps the division below from dividing by zero.
            if (alpha == 0) continue;   // wholly transparent: zero
            // Adding half the divisor rounds to nearest. An opaque pixel of blue 200 beside a
            // transparent one, scaled into one, keeps blue 200 and gets alpha (255 + 1) / 2 = 128.
            for (int c = 0; c < 3; ++c) out[c] = uint8_t((sum[c] + alpha / 2) / alpha);
            out[3] = uint8_t((alpha + whole / 2) / whole);
        }
    return scaled;
}

}  // namespace quelmar
