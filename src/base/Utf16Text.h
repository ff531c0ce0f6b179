// Utf16Text.h — UTF-16 text from files and resources turned into the program's UTF-8 text.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <string>
#include <span>

namespace quelmar {

// Converts little-endian UTF-16 code units (an odd last byte is ignored) to UTF-8, stopping at the
// first zero unit. A surrogate without its partner becomes U+FFFD, as the system's converter does.
std::string Utf16LEToUtf8(std::span<const uint8_t> bytes);

// Appends the UTF-8 form of a code point (up to U+10FFFF).
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace quelmar
