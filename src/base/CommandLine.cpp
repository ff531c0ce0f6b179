// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/CommandLine.h"

namespace quelmar {

// Both functions walk the line with one quote flag and the same rules: bytes up to and including
// the space separate arguments outside quotes, and a quote left open runs to the end.
std::string ParamStr(std::string_view s, int index) {
    size_t i = 0;
    for (int n = 0;; ++n) {
        while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
        if (i >= s.size()) return {};
        std::string arg;
        bool quoted = false;
        while (i < s.size() && (quoted || static_cast<unsigned char>(s[i]) > ' ')) {
            // Quotes may open in mid-argument: a"b c"d is the single argument ab cd.
            if (s[i] == '"') quoted = !quoted;
            else arg += s[i];
            ++i;
        }
        // A pair of empty quotes counts as an argument too, so an empty result does not prove that
        // the argument is missing.
        if (n == index) return arg;
    }
}

std::string ArgumentsAfterProgram(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    bool quoted = false;
    for (; i < s.size() && (quoted || static_cast<unsigned char>(s[i]) > ' '); ++i)
        if (s[i] == '"') quoted = !quoted;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    return std::string(s.substr(i));
}

}  // namespace quelmar
