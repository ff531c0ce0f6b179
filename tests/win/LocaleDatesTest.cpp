/*
 * Checks that dates are written by the rules of the locale passed in, not those of the machine,
 * that midnight drops the time, and that an impossible date gives an empty text.
 */
#include <gtest/gtest.h>

#include "win/LocaleDates.h"

using namespace quelmar;

namespace {

// wDayOfWeek stays 0, which means Sunday, although 15 December 2026 is a Tuesday; the functions
// under test must not reject the date for that.
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

}  // namespace

// The same day reads as each locale writes it; the day of the week is worked out, not required.
TEST(LocaleDates, ShortDateInTwoLocales) {
    const LCID english = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
    const LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
    EXPECT_EQ(ShortDateText(At(2026, 12, 15), english), "12/15/2026");
    EXPECT_EQ(ShortDateText(At(2026, 12, 15), german), "15.12.2026");
    EXPECT_EQ(ShortDateTimeText(At(2026, 12, 15), english), "12/15/2026") << "midnight: no time";
    EXPECT_EQ(ShortDateTimeText(At(2026, 12, 15, 15, 56, 31), english), "12/15/2026 3:56:31 PM");
    EXPECT_EQ(ShortDateTimeText(At(2026, 12, 15, 15, 56, 31), german), "15.12.2026 15:56:31");
    EXPECT_EQ(ShortDateText(At(2026, 2, 30), english), "") << "a day that does not exist";
}
