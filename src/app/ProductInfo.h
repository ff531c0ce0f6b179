// ProductInfo.h — what the program says about itself: its version and its web addresses.
#pragma once

namespace quelmar {

inline constexpr const char* kVersionText = "3.0.0";
// The product's home page (About window, new-version notice).
inline constexpr const char* kProductHomePage = "https://www.sorvane.com/quelmar/";
// The support page opened by the Support link; Quelmar.ini [Settings] SupportPage overrides it.
inline constexpr const char* kDefaultSupportPageAddress = "https://www.sorvane.com/quelmar/support";

}  // namespace quelmar
