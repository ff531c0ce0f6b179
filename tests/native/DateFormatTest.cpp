#include <gtest/gtest.h>

#include "base/IntegerText.h"
#include "inventory/DateFormat.h"

using namespace quelmar;

TEST(FormatDateLong, Cases) {
    const struct { const char* raw; const char* shown; } cases[] = {
        {"20090115", "15th of January, 2009"},
        {"20091201", "1st of December, 2009"},
        {"20090102", "2nd of January, 2009"},
        {"20090123", "23rd of January, 2009"},
        {"20090111", "11th of January, 2009"},   // not "11st"
        {"20090112", "12th of January, 2009"},
        {"20090113", "13th of January, 2009"},
        {"20090131", "31st of January, 2009"},
        {"20091300", "0th of , 2009"},           // month outside 1-12, day not above 0
        {"2009011x", "2009011x"},
        {"abcd0115", "abcd0115"},
        {"2009115", "2009115"},                  // not eight characters: unchanged
        {"", "N/A"},
        {"   ", "N/A"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateLong(c.raw), c.shown) << c.raw;
}

TEST(FormatDateShort, Cases) {
    EXPECT_EQ(FormatDateShort("20091201"), "01/12/2009");
    EXPECT_EQ(FormatDateShort("abcdefgh"), "gh/ef/abcd");  // no digit check
    EXPECT_EQ(FormatDateShort("N/A"), "N/A");
    EXPECT_EQ(FormatDateShort("2009-1-1"), "-1/-1/2009");
    EXPECT_EQ(FormatDateShort("200901"), "200901");
}

TEST(TryParseInt, AcceptsWhatSettingsAndDatesUse) {
    const struct { const char* text; bool ok; int value; } cases[] = {
        {"0", true, 0}, {"2009", true, 2009}, {" 12", true, 12}, {"-3", true, -3}, {"$1F", true, 31},
        {"0x10", true, 16}, {"12 ", false, 0}, {"", false, 0}, {"1x", false, 0}, {"-", false, 0},
        {"99999999999", false, 0},
    };
    for (const auto& c : cases) {
        const auto v = TryParseInt(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) EXPECT_EQ(*v, c.value) << c.text;
    }
}
