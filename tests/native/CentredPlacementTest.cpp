/*
 * Checks where a window goes when it is centred on a reference rectangle and then moved as far as
 * needed to stay in the work area. Rectangles are left, top, right, bottom.
 */
#include <gtest/gtest.h>

#include "base/CentredPlacement.h"

using namespace quelmar;

// For "inside", x = 100 + (600 - 200) / 2 = 300. Past the right edge, x stops at 1024 - 200 = 824.
// A window too large for the work area starts at its top left corner, so the left and top limits
// win over the right and bottom ones.
TEST(CentredPosition, CentresOnTheReferenceAndStaysInTheWorkArea) {
    const PlacementRect work{0, 0, 1024, 768};
    const struct {
        const char* what;
        int width, height;
        PlacementRect reference;
        int x, y;
    } cases[] = {
        {"inside", 200, 100, {100, 100, 700, 500}, 300, 250},
        {"odd leftover rounds towards the top left", 201, 101, {0, 0, 400, 300}, 99, 99},
        {"the work area itself", 300, 200, work, 362, 284},
        {"reference off the left and top edges", 200, 100, {-500, -400, 100, 100}, 0, 0},
        {"reference off the right and bottom edges", 200, 100, {900, 700, 1400, 1000}, 824, 668},
        {"window wider and taller than the work area", 1200, 900, {100, 100, 700, 500}, 0, 0},
        {"reference smaller than the window", 300, 200, {500, 400, 520, 420}, 360, 310},
    };
    for (const auto& c : cases) {
        const PlacementPoint p = CentredPosition(c.width, c.height, c.reference, work);
        EXPECT_EQ(p.X, c.x) << c.what;
        EXPECT_EQ(p.Y, c.y) << c.what;
    }
}

TEST(CentredPosition, WorkAreaOfASecondMonitor) {
    // A monitor left of the primary one has negative coordinates; its task bar is at its top.
    const PlacementRect work{-1280, 40, 0, 1024};
    const PlacementPoint inside = CentredPosition(400, 300, {-1000, 200, -400, 800}, work);
    EXPECT_EQ(inside.X, -900);
    EXPECT_EQ(inside.Y, 350);
    // Centring gives y = -200 + (300 - 300) / 2 = -200, which is raised to the work area's top,
    // 40.
    const PlacementPoint above = CentredPosition(400, 300, {-1000, -200, -400, 100}, work);
    EXPECT_EQ(above.Y, 40) << "kept below the task bar";
}
