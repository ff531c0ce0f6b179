// AsciiText.h — text rules of the program: case folding of the ASCII letters A–Z only (never the
// locale's), and trimming of blanks and control characters.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string AsciiUpperCase(std::string_view s);
std::string AsciiLowerCase(std::string_view s);

// <0, 0, >0 like strcmp, with a–z folded to A–Z; bytes above 127 compare by value.
int AsciiCompareText(std::string_view a, std::string_view b);
bool AsciiSameText(std::string_view a, std::string_view b);
// Position of needle in haystack with ASCII folding, or npos. An empty needle is found at 0.
size_t AsciiFindText(std::string_view haystack, std::string_view needle);
inline bool AsciiContainsText(std::string_view haystack, std::string_view needle) {
    return AsciiFindText(haystack, needle) != std::string_view::npos;
}
bool AsciiStartsWithText(std::string_view s, std::string_view prefix);
bool AsciiEndsWithText(std::string_view s, std::string_view suffix);

// Trimming removes blanks and control characters (every byte up to and including ' '). Bytes of
// UTF-8 sequences are above 127 and are never removed.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
inline bool IsBlank(std::string_view s) { return Trim(s).empty(); }

}  // namespace quelmar
