// ImageBitmap.h — a Bgra32Image as a 32-bit top-down DIB section, the form layered windows and
// icons with an alpha channel take.
#pragma once
#include <windows.h>

#include "base/Bgra32Image.h"
#include "win/ResourceOwners.h"

namespace quelmar {

// Empty when the system could not make the bitmap.
BitmapHandle BitmapOfImage(const Bgra32Image& image);

}  // namespace quelmar
