// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/SizeText.h"

namespace quelmar {

std::string SizeText(uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    uint64_t whole = bytes / 1024, rest = bytes % 1024;   // in the unit, and its remainder of 1024
    uint64_t divisor = 1024;
    while (whole >= 1024 && unit < 5) {
        ++unit;
        rest = (bytes / divisor) % 1024;
        divisor *= 1024;
        whole = bytes / divisor;
    }
    std::string text = std::to_string(whole);
    // Hundredths below 10, tenths below 100, none above.
    const int decimals = whole < 10 ? 2 : whole < 100 ? 1 : 0;
    if (decimals > 0) {
        const uint64_t scale = decimals == 2 ? 100 : 10;
        const uint64_t fraction = rest * scale / 1024;
        std::string digits = std::to_string(fraction);
        while (int(digits.size()) < decimals) digits.insert(digits.begin(), '0');
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        if (!digits.empty()) text += "." + digits;
    }
    return text + " " + kUnits[unit];
}

}  // namespace quelmar
