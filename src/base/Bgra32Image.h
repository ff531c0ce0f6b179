// Bgra32Image.h — a picture as 32-bit pixels (bytes blue, green, red, alpha; top row first), and
// the premultiplying that per-pixel-alpha drawing needs.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <vector>

namespace quelmar {

struct Bgra32Image {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;   // Width * Height * 4 bytes
};

// Each colour channel becomes (alpha × channel) div 255; alpha stays as it is.
void PremultiplyAlpha(Bgra32Image& image);

// The picture (straight, not premultiplied alpha) scaled to width × height, each new pixel the
// area-weighted average of those under it, colours weighted by their alpha so that transparent
// pixels lend no colour to the edge.
Bgra32Image AreaScaled(const Bgra32Image& image, int width, int height);

}  // namespace quelmar
