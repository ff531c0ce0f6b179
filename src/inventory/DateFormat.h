// DateFormat.h — install dates as the Uninstall key stores them (yyyymmdd) and as the program
// shows them: "15th of January, 2009" in the list, "15/01/2009" in the details.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

std::string FormatDateLong(std::string_view value);
std::string FormatDateShort(std::string_view value);
// "st", "nd", "rd" or "th" for a day of the month; 11, 12 and 13 take "th".
const char* DaySuffix(int day);

}  // namespace quelmar
