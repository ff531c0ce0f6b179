// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/PathText.h"

namespace quelmar {

static size_t LastSeparator(std::string_view path) { return path.find_last_of("\\:"); }

std::string ExtractFilePath(std::string_view path) {
    const size_t p = LastSeparator(path);
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string ExtractFileName(std::string_view path) {
    const size_t p = LastSeparator(path);
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ExtractFileExt(std::string_view path) {
    const size_t p = path.find_last_of(".\\:");
    if (p == std::string_view::npos || path[p] != '.') return {};
    return std::string(path.substr(p));
}

std::string IncludeTrailingBackslash(std::string_view path) {
    std::string r(path);
    if (!r.empty() && r.back() != '\\') r += '\\';
    return r;
}

std::string ExcludeTrailingBackslash(std::string_view path) {
    std::string r(path);
    if (!r.empty() && r.back() == '\\') r.pop_back();
    return r;
}

std::string CleanKeyPath(std::string_view path) {
    std::string clean;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            if (!clean.empty()) clean += '\\';
            clean.append(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return clean;
}

}  // namespace quelmar
