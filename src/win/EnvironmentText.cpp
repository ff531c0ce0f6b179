#include "win/EnvironmentText.h"

#include <windows.h>

#include <vector>

namespace quelmar {

std::string GetEnvironmentText(const std::string& name) {
    DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    // The value can change between the two calls; a capped loop takes the larger size then.
    for (int attempt = 0; size > 0 && attempt < 4; ++attempt) {
        std::vector<char> buf(size);
        const DWORD n = GetEnvironmentVariableA(name.c_str(), buf.data(), size);
        if (n < size) return std::string(buf.data(), n);
        size = n;
    }
    return {};
}

std::string ExpandEnvironmentText(const std::string& text) {
    DWORD size = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    for (int attempt = 0; size > 0 && attempt < 4; ++attempt) {
        std::vector<char> buf(size);
        const DWORD n = ExpandEnvironmentStringsA(text.c_str(), buf.data(), size);
        if (n == 0) break;
        if (n <= size) return std::string(buf.data(), strnlen(buf.data(), n));
        size = n;
    }
    return text;
}

}  // namespace quelmar
