// SplashAlpha.h — the steps of the splash window's fade-in: from 0, each step adds
// ((255 − alpha) div 32) + 1, so the picture appears quickly and settles softly, reaching 255
// after 85 steps.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once

namespace quelmar {

constexpr int NextSplashAlpha(int alpha) { return alpha + (255 - alpha) / 32 + 1; }

}  // namespace quelmar
