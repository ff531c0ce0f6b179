/*
 * Checks the arithmetic behind drawn pictures on plain numbers and byte buffers, without a window.
 * Gradient colours, the splash fade and the choice of button face are functions of their
 * arguments, so the expected values can be worked out by hand. The picture tests run
 * PremultiplyAlpha, AverageHalfSize and AreaScaled on a few pixels. Rounding differs between them
 * and is part of what is fixed here: gradients round halves to even, while AverageHalfSize drops
 * the remainder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/SplashAlpha.h"
#include "base/Bgra32Image.h"
#include "controls/GradientMath.h"

using namespace quelmar;

TEST(GradientColor, LinesFromStartToEnd) {
    // 100 lines from black to white: line 50 is 127.5, rounded to even 128; line 99 is 252.45.
    EXPECT_EQ(GradientChannel(0, 100, 0, 255), 0);
    EXPECT_EQ(GradientChannel(50, 100, 0, 255), 128);
    EXPECT_EQ(GradientChannel(99, 100, 0, 255), 252);
    EXPECT_EQ(GradientChannel(100, 100, 0, 255), 255);
    EXPECT_EQ(GradientChannel(1, 2, 0, 1), 0) << "0.5 rounds to even";
    EXPECT_EQ(GradientChannel(3, 2, 0, 1), 2) << "1.5 rounds to even";
    EXPECT_EQ(GradientChannel(7, 0, 40, 90), 40) << "an empty area keeps the start colour";
    EXPECT_EQ(GradientColor(5, 10, 0x00667700u, 0x00667700u), 0x00667700u) << "equal colours: a plain area";
    // Halfway, one channel falls from 255 and another rises to it; both stand at 127.5 and round
    // to 128, which is 0x80.
    EXPECT_EQ(GradientColor(1, 2, 0x000000FFu, 0x00FF0000u), 0x00800080u);
}

TEST(SplashAlpha, FadeReaches255After85Steps) {
    int alpha = 0, steps = 0;
    const int start[] = {8, 16, 24, 32, 39, 46};
    // The loop ends only if every step raises alpha until 255, so a step that rounded to zero
    // would hang the test.
    while (alpha < 255) {
        alpha = NextSplashAlpha(alpha);
        // The bound keeps the index inside the six listed values, as the fade runs much longer.
        if (steps < 6) EXPECT_EQ(alpha, start[steps]);
        ++steps;
    }
    EXPECT_EQ(alpha, 255);
    EXPECT_EQ(steps, 85);
}

TEST(PremultiplyAlpha, ScalesColoursByAlpha) {
    Bgra32Image image;
    image.Width = 3;
    image.Height = 1;
    // Four bytes a pixel, alpha last. In the third pixel 200 * 128 / 255 is 100.4 and becomes 100;
    // alpha itself is unchanged. With alpha 0 the colours become 0 as well.
    image.Pixels = {255, 128, 10, 255,   255, 128, 10, 0,   200, 100, 255, 128};
    PremultiplyAlpha(image);
    const std::vector<uint8_t> expected = {255, 128, 10, 255,  0, 0, 0, 0,  100, 50, 128, 128};
    EXPECT_EQ(image.Pixels, expected);
}

#include "controls/ButtonFaces.h"

TEST(ButtonFaces, FaceForEachState) {
    using F = ButtonFace;
    // The arguments are enabled, down and whether a disabled picture exists.
    EXPECT_EQ(RestingFace(true, false, false), F::Normal);
    EXPECT_EQ(RestingFace(true, true, false), F::Down);
    EXPECT_EQ(RestingFace(false, true, false), F::Normal) << "a disabled button without its picture looks normal";
    EXPECT_EQ(RestingFace(false, false, true), F::Disabled);
    EXPECT_EQ(FaceOnMouseEnter(true, false, false), F::Highlight);
    EXPECT_EQ(FaceOnMouseEnter(true, true, false), F::Pressed);
    EXPECT_EQ(FaceOnMouseEnter(false, false, false), F::Pressed);
    EXPECT_EQ(FaceOnMouseEnter(false, false, true), F::Disabled);
    EXPECT_EQ(FaceOnMouseLeave(true, true, false), F::Down);
    EXPECT_EQ(FaceOnMouseLeave(false, true, false), F::Normal);
    // Here the arguments are whether the mouse is still over the button, then whether it is down.
    EXPECT_EQ(FaceOnMouseUp(false, false), F::Normal) << "pressed, moved off and released";
    EXPECT_EQ(FaceOnMouseUp(false, true), F::Down);
    EXPECT_EQ(FaceOnMouseUp(true, false), F::Highlight);
}

TEST(ButtonFaces, AverageDropsTheRemainder) {
    // One pixel from a 2 × 2 block: (10 + 11 + 12 + 14) / 4 = 11 (11.75 dropped to 11).
    const uint8_t big[2][6] = {{10, 0, 255, 11, 1, 255}, {12, 2, 255, 14, 3, 254}};
    uint8_t small[3] = {};
    // The 6 and 3 are row lengths in bytes, the last two the size of the result. The third channel
    // sums to 1019, and 1019 / 4 drops from 254.75 to 254.
    AverageHalfSize(&big[0][0], 6, small, 3, 1, 1);
    EXPECT_EQ(small[0], 11);
    EXPECT_EQ(small[1], 1);
    EXPECT_EQ(small[2], 254);
}

TEST(AreaScaled, AveragesByAreaAndAlpha) {
    const auto pixel = [](const Bgra32Image& image, int x, int y) {
        const uint8_t* p = &image.Pixels[(size_t(y) * image.Width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // Two opaque pixels, black and a colour: halved they average, at 1.5 the middle one is half each.
    const Bgra32Image pair{2, 1, {0, 0, 0, 255, 200, 100, 50, 255}};
    EXPECT_EQ(pixel(AreaScaled(pair, 1, 1), 0, 0), (std::vector<int>{100, 50, 25, 255}));
    const Bgra32Image wider = AreaScaled(pair, 3, 1);
    EXPECT_EQ(pixel(wider, 0, 0), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(wider, 1, 0), (std::vector<int>{100, 50, 25, 255}));
    EXPECT_EQ(pixel(wider, 2, 0), (std::vector<int>{200, 100, 50, 255}));
    // A transparent pixel lends its colour nothing, only its transparency.
    const Bgra32Image edge{2, 1, {0, 0, 255, 255, 255, 0, 0, 0}};
    // Colour is weighted by alpha, so the blue of the clear pixel vanishes, while alpha averages
    // to 127.5 and rounds to 128.
    EXPECT_EQ(pixel(AreaScaled(edge, 1, 1), 0, 0), (std::vector<int>{0, 0, 255, 128}));
    // With no alpha at all the colour weights sum to zero, and the result must be plain zeros.
    const Bgra32Image clear{2, 2, std::vector<uint8_t>(16, 0)};
    EXPECT_EQ(pixel(AreaScaled(clear, 1, 1), 0, 0), (std::vector<int>{0, 0, 0, 0}));
    // 48 to 24 pixels: each new pixel is one 2 × 2 block.
    Bgra32Image big{4, 4, std::vector<uint8_t>(64, 0)};
    for (int i = 0; i < 16; ++i) big.Pixels[size_t(i) * 4] = uint8_t(i * 10), big.Pixels[size_t(i) * 4 + 3] = 255;
    const Bgra32Image half = AreaScaled(big, 2, 2);
    // The top left block holds pixels 0, 1, 4 and 5, which average to 25; the bottom right holds
    // 10, 11, 14 and 15, which average to 125.
    EXPECT_EQ(pixel(half, 0, 0)[0], (0 + 10 + 40 + 50) / 4);
    EXPECT_EQ(pixel(half, 1, 1)[0], (100 + 110 + 140 + 150) / 4);
}
