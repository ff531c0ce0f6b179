// Portable: no Windows headers; built natively for tests and fuzzing.
#include "inventory/DateFormat.h"

namespace quelmar {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool ParseStoredDate(std::string_view value, CalendarDate& date) {
    if (value.size() != 8) return false;
    int digits[8];
    for (size_t i = 0; i < 8; ++i) {
        if (value[i] < '0' || value[i] > '9') return false;
        digits[i] = value[i] - '0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    // The system's date functions take years from 1601 on.
    if (year < 1601 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    date = {year, month, day};
    return true;
}

}  // namespace quelmar
