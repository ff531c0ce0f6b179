/*
 * Checks that a stored date is accepted only as eight digits, year, month, day, that name a real
 * calendar day.
 */
#include <gtest/gtest.h>

#include "inventory/DateFormat.h"

using namespace quelmar;

// Length alone does not decide: "2009-1-1" and "2009011x" also have eight characters. Leap years
// follow the Gregorian rule, so 2000 has a 29 February and 1900 has none.
TEST(ParseStoredDate, Cases) {
    const struct {
        const char* raw;
        bool valid;
        CalendarDate date;
    } cases[] = {
        {"20090115", true, {2009, 1, 15}},
        {"20240229", true, {2024, 2, 29}},    // a leap year
        {"20000229", true, {2000, 2, 29}},    // divisible by 400
        {"19000229", false, {}},              // divisible by 100 only
        {"20230229", false, {}},
        {"20091300", false, {}},              // month 13, day 0
        {"20090431", false, {}},              // April has 30 days
        {"20090100", false, {}},
        {"15000101", false, {}},              // before the system's calendar
        {"2009011x", false, {}},
        {"2009-1-1", false, {}},
        {"2009115", false, {}},
        {"", false, {}},
        {"N/A", false, {}},
    };
    for (const auto& c : cases) {
        CalendarDate date;
        EXPECT_EQ(ParseStoredDate(c.raw, date), c.valid) << c.raw;
        // The parts are compared only for accepted text, so the test sets no rule for what a
        // refused one leaves in date.
        if (c.valid) {
            EXPECT_EQ(date.Year, c.date.Year) << c.raw;
            EXPECT_EQ(date.Month, c.date.Month) << c.raw;
            EXPECT_EQ(date.Day, c.date.Day) << c.raw;
        }
    }
}
