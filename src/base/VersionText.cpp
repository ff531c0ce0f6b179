// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/VersionText.h"

#include <algorithm>

#include "base/AsciiText.h"

namespace quelmar {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Empty parts count as numbers (zero), so a missing part compares with a number as 0.
bool IsNumberPart(std::string_view part) { return std::all_of(part.begin(), part.end(), IsDigit); }

// Numbers of any length, without converting them: leading zeros dropped, then the longer is the
// larger, and equal lengths compare digit by digit.
int CompareNumberParts(std::string_view a, std::string_view b) {
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The next part of `rest` up to a dot, which is consumed; an exhausted text gives empty parts.
std::string_view NextPart(std::string_view& rest) {
    const size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    return part;
}

}  // namespace

int CompareVersionTexts(std::string_view a, std::string_view b) {
    const std::string ta = Trim(a), tb = Trim(b);
    std::string_view ra = ta, rb = tb;
    while (!ra.empty() || !rb.empty()) {
        const std::string_view pa = NextPart(ra), pb = NextPart(rb);
        int c;
        if (IsNumberPart(pa) && IsNumberPart(pb)) {
            c = CompareNumberParts(pa, pb);
        } else {
            const int t = pa.compare(pb);
            c = t < 0 ? -1 : t > 0 ? 1 : 0;
        }
        if (c != 0) return c;
    }
    return 0;
}

bool IsVersionText(std::string_view text) {
    const std::string t = Trim(text);
    if (t.empty() || !IsDigit(t[0])) return false;
    return std::all_of(t.begin(), t.end(), [](char c) {
        return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '+' ||
               c == '_';
    });
}

}  // namespace quelmar
