/*
 * Each direction calls the system converter twice, first without a buffer to learn the length,
 * then to fill a string of that size; a failed conversion gives an empty text.
 */
#include "win/WideText.h"

#include <windows.h>

namespace quelmar {

std::wstring ToWide(std::string_view text) {
    // The converter treats a length of 0 as an error.
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), w.data(), n);
    return w;
}

std::string FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), s.data(), n, nullptr, nullptr);
    return s;
}

}  // namespace quelmar
