// WideText.h — converting between the program's text (the active code page, UTF-8 under the
// manifest) and UTF-16, for the few calls that only take or give UTF-16 (COM, shell folders).
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

std::wstring ToWide(std::string_view text);
std::string FromWide(std::wstring_view text);

}  // namespace quelmar
