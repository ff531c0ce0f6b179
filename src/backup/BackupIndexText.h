// BackupIndexText.h — the texts of the backup index (sections [Backups] and [Date] of the settings
// file): the key a backup name is listed under, and the backup time as a day number.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

// The key a backup name can be stored under in a profile file. A profile line is split at its
// first '=', a line break ends it, blanks around it are dropped, and a line that starts with '['
// or ';' is a section header or a comment; so line breaks and other control characters become
// blanks, '=' becomes '-', a leading '[' or ';' becomes '(' and the ends are trimmed. A name with
// nothing left is listed as "Backup". Other names stay as they are.
std::string BackupIndexKey(std::string_view name);

// The key for the k-th backup under the same name (k >= 2): "name (k)". The first one keeps the
// name itself, so an earlier backup is never replaced by a later one.
std::string NumberedBackupIndexKey(std::string_view key, int k);

// Days since 30 December 1899, the fraction being the time of day.
double DateTimeFromParts(int year, int month, int day, int hour, int minute, int second, int millisecond);

// The shortest general form with at most 15 significant digits, with the given decimal separator
// ("45274.3825231481").
std::string FormatBackupTime(double dateTime, char decimalSeparator);

// Reads a backup time as any regional setting wrote it: the decimal separator may be a point or a
// comma, blanks around the number are ignored. False for anything else (nothing, letters, a
// second separator, text after the number, a value outside the calendar).
bool ParseBackupTime(std::string_view text, double& dateTime);

// A day number split into calendar parts (the inverse of DateTimeFromParts, to the millisecond).
struct DateTimeParts {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
// False for a day number outside the years 1 to 9999, where no calendar date exists to show.
bool DateTimeToParts(double dateTime, DateTimeParts& parts);

}  // namespace quelmar
