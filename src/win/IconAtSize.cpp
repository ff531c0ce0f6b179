/*
 * Finds which image sizes an icon resource holds and produces an icon at an exact pixel size.
 * LoadIconAtSize reads the sizes from the group directory, then either lets the system load the
 * icon directly or loads the next larger image, turns it into pixels with IconImage, averages it
 * down and builds a new icon from the result. The pixel steps share one memory layout, so buffers
 * pass between them without conversion.
 */
#include "win/IconAtSize.h"

#include <algorithm>
#include <cstring>

#include "base/Bgra32Image.h"
#include "win/ImageBitmap.h"
#include "win/ResourceOwners.h"

namespace quelmar {

namespace {

// The system's icons are resources of user32.
HMODULE IconModule(HMODULE module) { return module ? module : GetModuleHandleA("user32.dll"); }

#pragma pack(push, 2)
// Packed to 2 bytes, an entry is 14 bytes, as stored in the resource; default alignment would pad
// it to 16 and misread each entry after the first.
struct GroupEntry {
    BYTE Width, Height, Colors, Reserved;
    WORD Planes, BitCount;
    DWORD Bytes;
    WORD Id;
};
#pragma pack(pop)

// The layout of a Bgra32Image as a bitmap: top row first, bytes blue, green, red, alpha.
BITMAPV5HEADER Bgra32Layout(int width, int height) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = width;
    // A negative height asks for the top row first; a positive one would give the picture upside
    // down.
    header.bV5Height = -height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    return header;
}

HICON IconOfPixels(const Bgra32Image& image) {
    const BitmapHandle colour = BitmapOfImage(image);
    if (!colour) return nullptr;
    // The alpha channel decides; the mask only has to be there.
    const BitmapHandle mask(CreateBitmap(image.Width, image.Height, 1, 1, nullptr));
    // TRUE makes an icon rather than a cursor. CreateIconIndirect copies both bitmaps, so the
    // local handles may go when this returns.
    ICONINFO info{TRUE, 0, 0, mask.Get(), colour.Get()};
    return CreateIconIndirect(&info);
}

}  // namespace

Bgra32Image IconImage(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    // GetIconInfo hands out new bitmaps that the caller must delete, so both get an owner before
    // any early return.
    const BitmapHandle colour(info.hbmColor), mask(info.hbmMask);
    BITMAP shape{};
    // A black-and-white icon has no colour bitmap and gives an empty image.
    if (!colour || !GetObjectA(colour.Get(), sizeof shape, &shape) || shape.bmWidth <= 0) return {};
    const int size = shape.bmWidth;
    Bgra32Image image{size, size, std::vector<uint8_t>(size_t(size) * size * 4)};
    BITMAPV5HEADER layout = Bgra32Layout(size, size);
    const WindowDC dc;
    if (!GetDIBits(dc.Get(), colour.Get(), 0, UINT(size), image.Pixels.data(), reinterpret_cast<BITMAPINFO*>(&layout),
                   DIB_RGB_COLORS))
        return {};
    bool alpha = false;
    // Alpha that is zero throughout means the icon carries none, not that it is invisible.
    for (size_t i = 3; i < image.Pixels.size(); i += 4) alpha = alpha || image.Pixels[i] != 0;
    if (!alpha) {
        std::vector<uint8_t> andMask(image.Pixels.size());
        layout = Bgra32Layout(size, size);
        GetDIBits(dc.Get(), mask.Get(), 0, UINT(size), andMask.data(), reinterpret_cast<BITMAPINFO*>(&layout),
                  DIB_RGB_COLORS);
        // In the mask, white (non-zero) is transparent and black is opaque. Index i is the alpha
        // byte, so i - 3 is the same pixel's blue byte.
        for (size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = andMask[i - 3] ? 0 : 255;
    }
    return image;
}

std::vector<int> IconImageSizes(HMODULE module, LPCSTR name) {
    const HMODULE from = IconModule(module);
    const HRSRC found = from ? FindResourceA(from, name, RT_GROUP_ICON) : nullptr;
    const HGLOBAL loaded = found ? LoadResource(from, found) : nullptr;
    const auto* data = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD bytes = found ? SizeofResource(from, found) : 0;
    std::vector<int> sizes;
    if (!data || bytes < 6) return sizes;
    // The directory starts with 6 bytes whose last two are the image count, low byte first. The
    // loop also checks the resource's size: three entries need 6 + 3 × 14 = 48 bytes.
    const int count = data[4] | (data[5] << 8);
    for (int i = 0; i < count && 6 + (i + 1) * sizeof(GroupEntry) <= bytes; ++i) {
        GroupEntry entry;
        memcpy(&entry, data + 6 + i * sizeof(GroupEntry), sizeof entry);
        // A width byte cannot hold 256, which is stored as 0.
        sizes.push_back(entry.Width ? entry.Width : 256);
    }
    return sizes;
}

HICON LoadIconAtSize(HMODULE module, LPCSTR name, int size) {
    const std::vector<int> sizes = IconImageSizes(module, name);
    int larger = 0;
    // With images of 16, 32 and 48, a request for 24 picks 32; a request for 64 leaves 0, and the
    // system does the scaling.
    for (int s : sizes)
        if (s > size && (!larger || s < larger)) larger = s;
    const bool exact = std::find(sizes.begin(), sizes.end(), size) != sizes.end();
    if (exact || !larger)
        return static_cast<HICON>(LoadImageA(IconModule(module), name, IMAGE_ICON, size, size, 0));
    const HICON big = static_cast<HICON>(LoadImageA(IconModule(module), name, IMAGE_ICON, larger, larger, 0));
    if (!big) return nullptr;
    const Bgra32Image pixels = IconImage(big);
    DestroyIcon(big);
    // Pixels that cannot be read, as with a black-and-white icon, fall back to the system's own
    // scaling.
    if (pixels.Pixels.empty()) return static_cast<HICON>(LoadImageA(IconModule(module), name, IMAGE_ICON, size, size, 0));
    return IconOfPixels(AreaScaled(pixels, size, size));
}

}  // namespace quelmar
