#include "win/EnvironmentText.h"

#include <windows.h>

#include <vector>

#include "win/WideText.h"

namespace quelmar {

// Both go through the wide calls: their sizes are UTF-16 units, which is what the buffer is
// counted in (the narrow calls report UTF-16 sizes on some systems and cut UTF-8 text short).

std::string GetEnvironmentText(const std::string& name) {
    const std::wstring wideName = ToWide(name);
    DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    // The value can change between the two calls; a capped loop takes the larger size then.
    for (int attempt = 0; size > 0 && attempt < 4; ++attempt) {
        std::vector<wchar_t> buf(size);
        const DWORD n = GetEnvironmentVariableW(wideName.c_str(), buf.data(), size);
        if (n < size) return FromWide(std::wstring_view(buf.data(), n));
        size = n;
    }
    return {};
}

std::string ExpandEnvironmentText(const std::string& text) {
    const std::wstring wide = ToWide(text);
    DWORD size = ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0);
    for (int attempt = 0; size > 0 && attempt < 4; ++attempt) {
        std::vector<wchar_t> buf(size);
        const DWORD n = ExpandEnvironmentStringsW(wide.c_str(), buf.data(), size);
        if (n == 0) break;
        // n counts the terminating NUL.
        if (n <= size) return FromWide(std::wstring_view(buf.data(), wcsnlen(buf.data(), n)));
        size = n;
    }
    return text;
}

}  // namespace quelmar
