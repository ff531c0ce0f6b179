// Portable: no Windows headers; built natively for tests and fuzzing.
#include "inventory/DateFormat.h"

#include "base/AsciiText.h"
#include "base/IntegerText.h"

namespace quelmar {

namespace {
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
}

const char* DaySuffix(int day) {
    if (day <= 0) return "th";
    const int lastTwo = day % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
    switch (day % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

std::string FormatDateLong(std::string_view v) {
    if (v.size() == 8) {
        const auto year = TryParseInt(v.substr(0, 4));
        const auto month = TryParseInt(v.substr(4, 2));
        const auto day = TryParseInt(v.substr(6, 2));
        if (!year || !month || !day) return std::string(v);
        const std::string monthName = (*month >= 1 && *month <= 12) ? kMonthNames[*month - 1] : "";
        return std::to_string(*day) + DaySuffix(*day) + " of " + monthName + ", " + std::to_string(*year);
    }
    if (IsBlank(v)) return "N/A";
    return std::string(v);
}

std::string FormatDateShort(std::string_view v) {
    if (v != "N/A" && v.size() == 8)
        return std::string(v.substr(6, 2)) + "/" + std::string(v.substr(4, 2)) + "/" + std::string(v.substr(0, 4));
    return std::string(v);
}

}  // namespace quelmar
