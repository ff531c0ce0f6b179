// Portable: no Windows headers; built natively for tests and fuzzing.
#include "system/RemovalPath.h"

namespace quelmar {

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Characters no file-system name may hold, and those that change what the shell operation does.
bool IsForbidden(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20) return true;
    switch (c) {
    case '*': case '?': case '"': case '<': case '>': case '|': case '/': case ':':
        return true;
    default:
        return false;
    }
}

bool IsRealName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (IsForbidden(c)) return false;
    // "name." and "name " are the same item as "name" to the system, and ".", ".." and "..." walk
    // elsewhere or nowhere.
    return name.back() != '.' && name.back() != ' ';
}

}  // namespace

bool IsFullLocalPath(std::string_view path) {
    if (path.size() < 4 || !IsDriveLetter(path[0]) || path[1] != ':' || path[2] != '\\') return false;
    std::string_view rest = path.substr(3);
    if (rest.back() == '\\') rest.remove_suffix(1);
    if (rest.empty()) return false;   // the drive root
    while (true) {
        const size_t end = rest.find('\\');
        if (!IsRealName(rest.substr(0, end))) return false;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
        if (rest.empty()) return false;   // a doubled backslash
    }
    return true;
}

}  // namespace quelmar
