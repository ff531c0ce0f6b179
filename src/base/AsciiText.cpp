// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/AsciiText.h"

namespace quelmar {

// Folds, compares, searches and trims byte strings without asking the locale. Comparing and
// searching fold both sides with AsciiUpper; the equality, prefix and suffix tests rest on
// AsciiCompareText, and Trim joins the two one-sided trims.
std::string AsciiUpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = AsciiUpper(c);
    return r;
}

std::string AsciiLowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = AsciiLower(c);
    return r;
}

int AsciiCompareText(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes above 127 sort after ASCII even where char is signed.
        const unsigned char x = static_cast<unsigned char>(AsciiUpper(a[i]));
        const unsigned char y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // One text is the beginning of the other here, and the shorter sorts first: "ab" before "ABC".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool AsciiSameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AsciiCompareText(a, b) == 0;
}

size_t AsciiFindText(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return 0;
    // Without this the subtraction below would wrap around to a huge last position.
    if (needle.size() > haystack.size()) return std::string_view::npos;
    const size_t last = haystack.size() - needle.size();
    for (size_t i = 0; i <= last; ++i) {
        size_t j = 0;
        while (j < needle.size() && AsciiUpper(haystack[i + j]) == AsciiUpper(needle[j])) ++j;
        if (j == needle.size()) return i;
    }
    return std::string_view::npos;
}

bool AsciiStartsWithText(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && AsciiSameText(s.substr(0, prefix.size()), prefix);
}

bool AsciiEndsWithText(std::string_view s, std::string_view suffix) {
    // The size test must come first, or the start position would wrap when the suffix is longer
    // than s.
    return s.size() >= suffix.size() && AsciiSameText(s.substr(s.size() - suffix.size()), suffix);
}

// Without the cast, UTF-8 bytes would be negative where char is signed, and would be trimmed.
static bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsTrimmed(s[i])) ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && IsTrimmed(s[n - 1])) --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

}  // namespace quelmar
