// LocaleDates.h — dates and times as the user reads them: in the short date and the time format
// the user chose for their locale. Every date the program shows goes through here; what it
// stores keeps its own fixed form.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

// "12/15/2026" for English (United States), "15.12.2026" for German; "" when the system cannot
// format the date.
std::string ShortDateText(const SYSTEMTIME& date, LCID locale = LOCALE_USER_DEFAULT);
// The short date, and the time when it is not midnight: "12/15/2026 3:56:31 PM".
std::string ShortDateTimeText(const SYSTEMTIME& time, LCID locale = LOCALE_USER_DEFAULT);

}  // namespace quelmar
