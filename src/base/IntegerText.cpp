// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/IntegerText.h"

namespace quelmar {

// Takes blanks, sign and base prefix off the front, then gathers digits in 64 bits, giving nullopt
// at the first character that does not belong or once the number is too large.
std::optional<int32_t> TryParseInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it is no number.
    if (i >= s.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
        else return std::nullopt;
        // The limit is tested after each digit, so the 64-bit value itself never overflows.
        value = value * base + digit;
        // Hexadecimal numbers may fill all 32 bits; decimal ones stay within the signed range.
        if (value > (base == 16 ? int64_t(0xFFFFFFFF) : int64_t(0x80000000))) return std::nullopt;
    }
    // Takes the 32 bits as a signed number: $FFFFFFFF becomes -1, and -$FFFFFFFF therefore 1.
    if (base == 16) value = int32_t(uint32_t(value));
    if (negative) value = -value;
    // The loop lets 2147483648 through for the sake of -2147483648; without the minus it is
    // refused here.
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return int32_t(value);
}

}  // namespace quelmar
