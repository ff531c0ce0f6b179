// WebAddress.h — which texts from the registry the program hands to the shell to open: only web
// and mail addresses. Anything else an installer wrote there (a path, a command) would be run.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string_view>

namespace quelmar {

// True for an http, https or mailto address without control characters.
bool IsOpenableWebAddress(std::string_view text);

}  // namespace quelmar
