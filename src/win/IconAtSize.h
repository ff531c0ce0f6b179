// IconAtSize.h — an icon resource at any size, sharp: the image of that size when the icon has one,
// else its next larger image averaged down (the system would stretch the nearest image instead,
// which blurs a 16-pixel icon drawn at 24 pixels, 150 %).
#pragma once
#include <windows.h>

#include <vector>

#include "base/Bgra32Image.h"

namespace quelmar {

// The sizes of the images an icon resource holds (its group directory), in the order stored;
// empty when the module has no such icon. `module` nullptr means the system's icons (IDI_...).
std::vector<int> IconImageSizes(HMODULE module, LPCSTR name);

// The icon's square image with straight alpha (an icon without alpha takes it from its mask);
// empty when it cannot be read.
Bgra32Image IconImage(HICON icon);

// A size × size icon of the resource, owned by the caller (DestroyIcon); nullptr when the icon
// cannot be loaded.
HICON LoadIconAtSize(HMODULE module, LPCSTR name, int size);

}  // namespace quelmar
