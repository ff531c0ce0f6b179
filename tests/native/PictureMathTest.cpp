#include <gtest/gtest.h>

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
    EXPECT_EQ(GradientColor(1, 2, 0x000000FFu, 0x00FF0000u), 0x00800080u);
}

TEST(SplashAlpha, FadeReaches255After85Steps) {
    int alpha = 0, steps = 0;
    const int start[] = {8, 16, 24, 32, 39, 46};
    while (alpha < 255) {
        alpha = NextSplashAlpha(alpha);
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
    image.Pixels = {255, 128, 10, 255,   255, 128, 10, 0,   200, 100, 255, 128};
    PremultiplyAlpha(image);
    const std::vector<uint8_t> expected = {255, 128, 10, 255,  0, 0, 0, 0,  100, 50, 128, 128};
    EXPECT_EQ(image.Pixels, expected);
}

#include "controls/ButtonFaces.h"

TEST(ButtonFaces, FaceForEachState) {
    using F = ButtonFace;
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
    EXPECT_EQ(FaceOnMouseUp(false, false), F::Normal) << "pressed, moved off and released";
    EXPECT_EQ(FaceOnMouseUp(false, true), F::Down);
    EXPECT_EQ(FaceOnMouseUp(true, false), F::Highlight);
}

TEST(ButtonFaces, AverageDropsTheRemainder) {
    // One pixel from a 2 × 2 block: (10 + 11 + 12 + 14) / 4 = 11 (11.75 dropped to 11).
    const uint8_t big[2][6] = {{10, 0, 255, 11, 1, 255}, {12, 2, 255, 14, 3, 254}};
    uint8_t small[3] = {};
    AverageHalfSize(&big[0][0], 6, small, 3, 1, 1);
    EXPECT_EQ(small[0], 11);
    EXPECT_EQ(small[1], 1);
    EXPECT_EQ(small[2], 254);
}
