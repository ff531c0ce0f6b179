// GradientMath.h — the colours of a two-colour linear gradient, line by line: line b of A runs
// from the start colour (b = 0) to the end colour (b = A, the first line past the area).
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>

namespace quelmar {

// One channel: b × (end − start) / A + start, rounded to the nearest integer, ties to even.
// A of 0 or less gives the start value.
uint8_t GradientChannel(int b, int A, int start, int end);

// Colours as 0x00BBGGRR (the system's COLORREF layout).
uint32_t GradientColor(int b, int A, uint32_t start, uint32_t end);

}  // namespace quelmar
