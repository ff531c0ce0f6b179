/*
 * Copies an image into a new DIB section; at 32 bits per pixel rows need no padding, so a single
 * copy serves.
 */
#include "win/ImageBitmap.h"

#include <cstring>

namespace quelmar {

BitmapHandle BitmapOfImage(const Bgra32Image& image) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = image.Width;
    bi.bmiHeader.biHeight = -image.Height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Pixels must hold no more than Width × Height × 4 bytes.
    if (bitmap && bits) memcpy(bits, image.Pixels.data(), image.Pixels.size());
    return BitmapHandle(bitmap);
}

}  // namespace quelmar
