/*
 * Formats dates and times with the system's locale functions and converts the result from wide
 * text. An empty string marks failure, and ShortDateTimeText passes on an empty date without
 * trying the time.
 */
#include "win/LocaleDates.h"

#include "win/WideText.h"

namespace quelmar {

namespace {

using FormatFunction = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int);

std::string LocaleText(FormatFunction format, LCID locale, DWORD flags, const SYSTEMTIME& time) {
    // The first call only measures, and its count includes the final NUL: "12/15/2026" gives 11,
    // and the text is cut to 10.
    const int n = format(locale, flags, &time, nullptr, nullptr, 0);
    if (n <= 0) return {};
    std::wstring text(size_t(n), L'\0');
    if (format(locale, flags, &time, nullptr, text.data(), n) <= 0) return {};
    text.resize(size_t(n - 1));
    return FromWide(text);
}

}  // namespace

std::string ShortDateText(const SYSTEMTIME& date, LCID locale) {
    // The day of the week is not shown, but the functions check it: it is worked out here.
    SYSTEMTIME day = date;
    FILETIME ft;
    // The conversion there and back ignores the weekday given and fills in the right one; an
    // impossible date such as 30 February fails here.
    if (!SystemTimeToFileTime(&date, &ft) || !FileTimeToSystemTime(&ft, &day)) return {};
    return LocaleText(GetDateFormatW, locale, DATE_SHORTDATE, day);
}

std::string ShortDateTimeText(const SYSTEMTIME& time, LCID locale) {
    std::string text = ShortDateText(time, locale);
    if (text.empty()) return {};
    if (time.wHour || time.wMinute || time.wSecond || time.wMilliseconds)
        text += " " + LocaleText(GetTimeFormatW, locale, 0, time);
    return text;
}

}  // namespace quelmar
