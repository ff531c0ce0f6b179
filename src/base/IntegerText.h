// IntegerText.h — reading integers from text the way the program's settings and dates always have:
// optional leading blanks, an optional sign, decimal digits or a hexadecimal number after "$" or
// "0x", and nothing after the number.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace quelmar {

std::optional<int32_t> TryParseInt(std::string_view text);
inline int32_t ParseIntOr(std::string_view text, int32_t fallback) {
    auto v = TryParseInt(text);
    return v ? *v : fallback;
}

}  // namespace quelmar
