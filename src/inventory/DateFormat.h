// DateFormat.h — install dates as the Uninstall key stores them: yyyymmdd.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string_view>

namespace quelmar {

struct CalendarDate {
    int Year = 0, Month = 0, Day = 0;
};

// True for eight digits naming a day that exists ("20240229" yes, "20230229" and "20241301" no);
// the date is then in `date`.
bool ParseStoredDate(std::string_view value, CalendarDate& date);

}  // namespace quelmar
