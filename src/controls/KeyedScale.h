// KeyedScale.h — scaling a picture whose pixels of one colour (the key) are transparent, so that
// the key never blends into the picture: each new pixel is either the key, where the key covers
// more than half of it, or the area-weighted average of the picture's own pixels under it.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <optional>

namespace quelmar {

// 24-bit pixels, bytes blue, green, red; rows of `Stride` bytes, top row first.
struct Bgr24Pixels {
    uint8_t* Pixels;
    int Width, Height, Stride;
};

struct Bgr24Color {
    uint8_t Blue, Green, Red;
    bool operator==(const Bgr24Color&) const = default;
};

// Writes `source` scaled to the size of `target`. Without a key every pixel is an area-weighted
// average. A pixel that is not the key never comes out as the key colour.
void ScaleKeyedPicture(const Bgr24Pixels& source, const Bgr24Pixels& target, std::optional<Bgr24Color> key);

}  // namespace quelmar
