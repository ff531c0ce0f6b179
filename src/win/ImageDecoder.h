// ImageDecoder.h — decoding a picture file held in memory (PNG, BMP, ...) with the system's
// imaging component into 32-bit pixels with straight alpha.
#pragma once
#include <cstddef>

#include "base/Bgra32Image.h"

namespace quelmar {

// False when the data is no picture the system can decode; `out` is then untouched.
bool DecodeImage(const void* data, size_t size, Bgra32Image& out);
// The picture of an RCDATA resource of the running program.
bool DecodeImageResource(const char* name, Bgra32Image& out);

}  // namespace quelmar
