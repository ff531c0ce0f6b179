// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/BackupIndexText.h"

#include <charconv>
#include <cmath>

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

// The inverse of DaysFromCivil (Hinnant's civil_from_days).
static void CivilFromDays(long long z, int& year, int& month, int& day) {
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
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

bool ParseBackupTime(std::string_view text, double& dateTime) {
    std::string number = Trim(text);
    int separators = 0;
    for (char& c : number) {
        if (c == ',' || c == '.') {
            c = '.';
            ++separators;
        }
    }
    if (number.empty() || separators > 1) return false;
    double value = 0;
    const char* end = number.data() + number.size();
    const auto r = std::from_chars(number.data(), end, value, std::chars_format::general);
    DateTimeParts parts;
    if (r.ec != std::errc() || r.ptr != end || !DateTimeToParts(value, parts)) return false;
    dateTime = value;
    return true;
}

bool DateTimeToParts(double dateTime, DateTimeParts& parts) {
    // 1 January 1 to the end of 31 December 9999; NaN fails both tests.
    if (!(dateTime >= -693593.0 && dateTime < 2958466.0)) return false;
    long long days = static_cast<long long>(dateTime);   // towards zero: the fraction has no sign
    long long ms = std::llround(std::fabs(dateTime - double(days)) * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    CivilFromDays(days + DaysFromCivil(1899, 12, 30), parts.Year, parts.Month, parts.Day);
    if (parts.Year > 9999) return false;
    parts.Millisecond = int(ms % 1000);
    parts.Second = int(ms / 1000 % 60);
    parts.Minute = int(ms / 60000 % 60);
    parts.Hour = int(ms / 3600000);
    return true;
}

}  // namespace quelmar
