// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/BackupIndexText.h"

#include <charconv>

#include "base/AsciiText.h"

namespace quelmar {

std::string BackupIndexKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
        else if (c == '=') c = '-';
    }
    key = Trim(key);
    if (!key.empty() && (key[0] == '[' || key[0] == ';')) key[0] = '(';
    return key.empty() ? std::string("Backup") : key;
}

std::string NumberedBackupIndexKey(std::string_view key, int k) {
    return std::string(key) + " (" + std::to_string(k) + ")";
}

// Days from 1 March of year 0 in the proleptic Gregorian calendar (Hinnant's days_from_civil),
// so that leap days fall at the end of each counted year.
static long long DaysFromCivil(long long y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

double DateTimeFromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const long long days = DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30);
    const double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
    // Before the epoch the fraction counts forwards from the day's start too, so -1.25 is
    // 29 December 1899, 06:00: the day part carries the sign, the fraction does not.
    return days >= 0 ? double(days) + time : double(days) - time;
}

std::string FormatBackupTime(double dateTime, char decimalSeparator) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, dateTime, std::chars_format::general, 15);
    std::string text(buf, r.ptr);
    for (char& c : text)
        if (c == '.') c = decimalSeparator;
    return text;
}

}  // namespace quelmar
