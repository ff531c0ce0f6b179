// Icons at every scaling: the image of the size when there is one, else the next larger one
// averaged down, never a smaller one stretched up.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/Bgra32Image.h"
#include "win/IconAtSize.h"

using namespace quelmar;

namespace {

constexpr int kNoneIcon = 2;   // none.ico of the program's resources: 16 and 32 pixels

// The largest difference of any channel of any pixel.
int LargestDifference(const Bgra32Image& a, const Bgra32Image& b) {
    // Two channels differ by at most 255, so 256 fails any tolerance. Returning here also keeps
    // the loop from reading past the end of a smaller image.
    if (a.Width != b.Width || a.Height != b.Height || a.Pixels.size() != b.Pixels.size()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.Pixels.size(); ++i) largest = std::max(largest, std::abs(a.Pixels[i] - b.Pixels[i]));
    return largest;
}

Bgra32Image ImageOfSystemLoad(HMODULE module, LPCSTR name, int size) {
    // Loaded without LR_SHARED, so the icon belongs to this function and is destroyed below. The
    // returned image has to hold its own pixels, as it is used after that.
    HICON icon = static_cast<HICON>(LoadImageA(module ? module : GetModuleHandleA("user32.dll"), name, IMAGE_ICON,
                                               size, size, 0));
    Bgra32Image image = IconImage(icon);
    if (icon) DestroyIcon(icon);
    return image;
}

}  // namespace

TEST(IconAtSize, ListsTheImagesOfAnIcon) {
    const std::vector<int> system = IconImageSizes(nullptr, IDI_INFORMATION);
    // A system icon may have further sizes, so only these three are looked for, while the
    // program's own icon has to match exactly and in ascending order.
    for (int size : {16, 32, 48}) EXPECT_NE(std::find(system.begin(), system.end(), size), system.end()) << size;
    const std::vector<int> own = IconImageSizes(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kNoneIcon));
    EXPECT_EQ(own, (std::vector<int>{16, 32}));
    EXPECT_TRUE(IconImageSizes(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(999)).empty());
}

TEST(IconAtSize, EachScalingTakesTheExactImageOrAveragesTheNextLargerOne) {
    const HMODULE program = GetModuleHandleA(nullptr);
    // The sizes are 16 pixels times the scaling: 125 % gives 20 and 150 % gives 24. Neither image
    // exists in none.ico, so both must come from 32, although 16 is closer to 20.
    const struct { const char* what; HMODULE module; LPCSTR name; int size; int source; } cases[] = {
        {"information at 100 %", nullptr, IDI_INFORMATION, 16, 16},
        {"information at 150 %", nullptr, IDI_INFORMATION, 24, 32},
        {"information at 200 %", nullptr, IDI_INFORMATION, 32, 32},
        {"information at 300 %", nullptr, IDI_INFORMATION, 48, 48},
        {"question at 150 %", nullptr, IDI_QUESTION, 24, 32},
        {"program's own at 150 %", program, MAKEINTRESOURCEA(kNoneIcon), 24, 32},
        {"program's own at 125 %", program, MAKEINTRESOURCEA(kNoneIcon), 20, 32},
    };
    for (const auto& c : cases) {
        HICON icon = LoadIconAtSize(c.module, c.name, c.size);
        ASSERT_NE(icon, nullptr) << c.what;
        const Bgra32Image shown = IconImage(icon);
        DestroyIcon(icon);
        EXPECT_EQ(shown.Width, c.size) << c.what;
        Bgra32Image expected = ImageOfSystemLoad(c.module, c.name, c.source);
        if (c.source != c.size) expected = AreaScaled(expected, c.size, c.size);
        // A difference of 1 per channel leaves room for rounding.
        EXPECT_LE(LargestDifference(shown, expected), 1) << c.what;
        int opaque = 0;
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. Counting
        // opaque pixels catches an icon that came out fully transparent; the corner check catches
        // one that lost its transparency.
        for (size_t i = 3; i < shown.Pixels.size(); i += 4) opaque += shown.Pixels[i] == 255;
        EXPECT_GT(opaque, 0) << c.what;
        EXPECT_LT(shown.Pixels[3], 255) << c.what << ": the corner lets the background through";
    }
}
