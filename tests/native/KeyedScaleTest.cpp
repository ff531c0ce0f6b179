/*
 * Checks ScaleKeyedPicture, which resizes a 24-bit picture in which one colour, the key, may stand
 * for transparency. Small pictures are built pixel by pixel, scaled through Scaled into a new
 * target, and read back at chosen points. The tests cover the key staying apart from the blended
 * colours, whole and fractional factors, the half-coverage limit, rounding near the key, and rows
 * with padding. All but the last use Picture, whose rows are packed; the padding test passes raw
 * buffers with their own row lengths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/KeyedScale.h"

using namespace quelmar;

namespace {

// Colours are written blue, green, red, so the border has blue 102 and red 15.
constexpr Bgr24Color kKey{255, 0, 255};
constexpr Bgr24Color kBorder{102, 53, 15};
constexpr Bgr24Color kFace{190, 110, 44};

// A picture of packed rows, one colour per pixel.
struct Picture {
    int width, height;
    std::vector<uint8_t> bytes;

    Picture(int w, int h) : width(w), height(h), bytes(size_t(w) * h * 3) {}
    // The view points into bytes without owning them, so the picture must outlive it. Its last
    // value is the row length in bytes, here without padding.
    Bgr24Pixels View() { return {bytes.data(), width, height, width * 3}; }
    void Set(int x, int y, Bgr24Color c) {
        uint8_t* p = &bytes[(size_t(y) * width + x) * 3];
        p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red;
    }
    Bgr24Color At(int x, int y) const {
        const uint8_t* p = &bytes[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// A button-like face: the key in a corner triangle, a one-pixel border along it, the face colour
// elsewhere.
Picture KeyedCorner(int w, int h) {
    Picture p(w, h);
    // Sums of x and y from 0 to 3 are key, 4 and 5 border, the rest face. Row 0 of a 12-pixel
    // picture thus holds four key, two border and six face pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.Set(x, y, x + y < 4 ? kKey : x + y < 6 ? kBorder : kFace);
    return p;
}

Picture Scaled(Picture& source, int w, int h, std::optional<Bgr24Color> key) {
    Picture target(w, h);
    ScaleKeyedPicture(source.View(), target.View(), key);
    return target;
}

// Catches a blend that is mostly key: nine parts key to one part border gives about blue 240,
// green 5, red 231. The border and face colours themselves stay well below the blue and red
// limits.
bool Magentaish(Bgr24Color c) { return c.Red > 200 && c.Green < 80 && c.Blue > 200; }

}  // namespace

TEST(KeyedScale, TheKeyNeverBlendsIntoThePicture) {
    Picture source = KeyedCorner(12, 8);
    for (const int percent : {125, 150, 175, 200, 250}) {
        // Every percentage gives whole sizes here: 125 makes 15 by 10, 175 makes 21 by 14.
        const Picture target = Scaled(source, 12 * percent / 100, 8 * percent / 100, kKey);
        int keys = 0;
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x) {
                const Bgr24Color c = target.At(x, y);
                if (c == kKey) ++keys;
                else EXPECT_FALSE(Magentaish(c)) << percent << "% at " << x << "," << y;
            }
        EXPECT_GT(keys, 0) << percent << "%: the corner stays transparent";
        EXPECT_EQ(target.At(0, 0), kKey) << percent;
        EXPECT_EQ(target.At(target.width - 1, target.height - 1), kFace) << percent;
    }
}

TEST(KeyedScale, WholeFactorsRepeatPixelsAndOthersAverageThem) {
    Picture source(2, 1);
    source.Set(0, 0, {0, 0, 0});
    source.Set(1, 0, {200, 100, 50});
    // At twice the size each new pixel lies inside one old pixel, so no averaging may show. Going
    // from two pixels to three, the middle one covers a third of each old pixel, equal shares,
    // hence (0 + 200) / 2 = 100.
    const Picture doubled = Scaled(source, 4, 2, std::nullopt);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(doubled.At(0, y), (Bgr24Color{0, 0, 0}));
        EXPECT_EQ(doubled.At(1, y), (Bgr24Color{0, 0, 0}));
        EXPECT_EQ(doubled.At(3, y), (Bgr24Color{200, 100, 50}));
    }
    const Picture half = Scaled(source, 3, 1, std::nullopt);
    EXPECT_EQ(half.At(0, 0), (Bgr24Color{0, 0, 0}));
    EXPECT_EQ(half.At(1, 0), (Bgr24Color{100, 50, 25})) << "the middle pixel lies half on each";
    EXPECT_EQ(half.At(2, 0), (Bgr24Color{200, 100, 50}));
    const Picture shrunk = Scaled(source, 1, 1, std::nullopt);
    EXPECT_EQ(shrunk.At(0, 0), (Bgr24Color{100, 50, 25}));
}

TEST(KeyedScale, KeyTakesAPixelOnlyWhereItCoversMoreThanHalf) {
    Picture source(2, 1);
    source.Set(0, 0, kKey);
    source.Set(1, 0, kBorder);
    const Picture half = Scaled(source, 3, 1, kKey);
    EXPECT_EQ(half.At(0, 0), kKey);
    EXPECT_EQ(half.At(1, 0), kBorder) << "half covered: the picture's own colour, unblended";
    EXPECT_EQ(half.At(2, 0), kBorder);
    Picture keyOnly(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) keyOnly.Set(x, y, kKey);
    const Picture allKey = Scaled(keyOnly, 5, 4, kKey);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(allKey.At(x, y), kKey);
    // Without a key the same colour is an ordinary one.
    EXPECT_EQ(Scaled(source, 3, 1, std::nullopt).At(1, 0), (Bgr24Color{179, 27, 135}));
}

// The two colours average to blue 254.5, green 0, red 254.5. Rounding up would give exactly the
// key and make a visible pixel transparent.
TEST(KeyedScale, ColoursNextToTheKeyDoNotRoundToIt) {
    Picture source(2, 1);
    source.Set(0, 0, {254, 0, 255});
    source.Set(1, 0, {255, 0, 254});
    const Picture half = Scaled(source, 3, 1, kKey);
    for (int x = 0; x < 3; ++x) EXPECT_FALSE(half.At(x, 0) == kKey) << x;
}

TEST(KeyedScale, PaddedRowsAreRespected) {
    // Rows of a Windows bitmap are padded to four bytes: 1 pixel in 4 bytes, 2 pixels in 8.
    std::vector<uint8_t> source = {10, 20, 30, 0xEE, 40, 50, 60, 0xEE};
    // The fill value shows whether a byte was written. Two pixels use 6 of the 8 bytes in a row,
    // so the second row starts at byte 8.
    std::vector<uint8_t> target(16, 0xAA);
    ScaleKeyedPicture({source.data(), 1, 2, 4}, {target.data(), 2, 2, 8}, std::nullopt);
    EXPECT_EQ(std::vector<uint8_t>(target.begin(), target.begin() + 6), (std::vector<uint8_t>{10, 20, 30, 10, 20, 30}));
    EXPECT_EQ(target[6], 0xAA) << "the padding is left alone";
    EXPECT_EQ(std::vector<uint8_t>(target.begin() + 8, target.begin() + 14),
              (std::vector<uint8_t>{40, 50, 60, 40, 50, 60}));
}
