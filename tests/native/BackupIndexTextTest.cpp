/*
 * Checks how a backup index stores names and times as text. A program's name becomes a key that
 * cannot break the index's line structure, and a time becomes a fractional day number. Times go
 * from calendar parts to a double, then to text, and come back through ParseBackupTime and
 * DateTimeToParts, so each leg is tested alone and the text and calendar round trips are tested
 * too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backup/BackupIndexText.h"

using namespace quelmar;

// '=' turns into '-', and a control character turns into one space, so CR LF leaves two. '[' and
// ';' matter only at the start, where they become '('; the bracket inside "App  [Backups]" stays.
// Blanks at the ends go, and a name with nothing left falls back to "Backup".
TEST(BackupIndexKey, Cases) {
    const struct { const char* name; const char* key; } cases[] = {
        {"Acme Writer 2.0", "Acme Writer 2.0"},
        {"..\\..\\Windows", "..\\..\\Windows"},              // a key only, never a path
        {"\xCE\x95\xCE\xBB \xE6\x97\xA5\xE6\x9C\xAC", "\xCE\x95\xCE\xBB \xE6\x97\xA5\xE6\x9C\xAC"},
        {"Size=Large", "Size-Large"},                        // the first '=' would end the key
        {"App\r\n[Backups]\r\nX=C:\\Windows", "App  [Backups]  X-C:\\Windows"},  // no injected lines
        {"Tab\there", "Tab here"},
        {"[Backups]", "(Backups]"},                          // not a section header
        {";Hidden", "(Hidden"},                              // not a comment
        {"  Padded  ", "Padded"},
        {"", "Backup"},
        {" \r\n ", "Backup"},
    };
    for (const auto& c : cases) EXPECT_EQ(BackupIndexKey(c.name), c.key) << c.name;
    EXPECT_EQ(NumberedBackupIndexKey("Acme", 2), "Acme (2)");
    EXPECT_EQ(NumberedBackupIndexKey("Acme", 12), "Acme (12)");
}

TEST(BackupTime, DayNumbersAndText) {
    // Day zero is 30 December 1899, and the time of day is the fraction, so noon adds 0.5.
    EXPECT_EQ(DateTimeFromParts(1899, 12, 30, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(DateTimeFromParts(1900, 3, 1, 0, 0, 0, 0), 61.0);   // 1900 had no 29 February
    EXPECT_EQ(DateTimeFromParts(2000, 3, 1, 12, 0, 0, 0), 36586.5);
    // 9:10:50 is 33050 seconds, and 33050 / 86400 = 0.38252314814..., which the text cuts to 15
    // significant digits.
    const double t = DateTimeFromParts(2023, 12, 14, 9, 10, 50, 0);
    EXPECT_EQ(FormatBackupTime(t, '.'), "45274.3825231481");
    EXPECT_EQ(FormatBackupTime(t, ','), "45274,3825231481");
    EXPECT_EQ(FormatBackupTime(DateTimeFromParts(2023, 12, 14, 0, 0, 0, 0), '.'), "45274");
    EXPECT_EQ(FormatBackupTime(DateTimeFromParts(2023, 12, 14, 12, 0, 0, 0), ','), "45274,5");
}

TEST(BackupTime, ReadWhateverSeparatorWroteIt) {
    const double t = DateTimeFromParts(2023, 12, 14, 9, 10, 50, 0);
    // Either '.' or ',' is read as the decimal separator, whatever the locale, but not both in one
    // text. Blanks around the number are ignored.
    const struct { const char* text; bool ok; double value; } cases[] = {
        {"45274.3825231481", true, 45274.3825231481},
        {"45274,3825231481", true, 45274.3825231481},   // a comma locale
        {" 45274,5 ", true, 45274.5},
        {"45274", true, 45274},
        {"-1.25", true, -1.25},
        {"", false, 0},
        {"   ", false, 0},
        {"45.274,5", false, 0},       // a thousands separator is no day number
        {"45274;5", false, 0},
        {"45274.5x", false, 0},
        {"yesterday", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"1e300", false, 0},          // beyond 9999
        {"-700000", false, 0},        // before year 1
    };
    for (const auto& c : cases) {
        double value = -99;
        EXPECT_EQ(ParseBackupTime(c.text, value), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    for (char separator : {'.', ','}) {
        double back = 0;
        ASSERT_TRUE(ParseBackupTime(FormatBackupTime(t, separator), back));
        EXPECT_NEAR(back, t, 1e-9);   // 15 digits: well inside a millisecond
    }
}

TEST(BackupTime, DayNumbersBackToCalendarParts) {
    // 29 December 1899 lies before day zero, so its day number is negative, yet its hour must
    // still come back as 6.
    const struct { int y, mo, d, h, mi, s, ms; } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0},   {1900, 2, 28, 23, 59, 59, 999}, {1900, 3, 1, 0, 0, 0, 0},
        {2000, 2, 29, 12, 0, 0, 0},   {2023, 12, 14, 9, 10, 50, 0},   {1899, 12, 29, 6, 0, 0, 0},
        {1, 1, 1, 0, 0, 0, 0},        {9999, 12, 31, 23, 59, 59, 0},  {1600, 3, 1, 1, 2, 3, 4},
    };
    for (const auto& c : cases) {
        DateTimeParts p;
        ASSERT_TRUE(DateTimeToParts(DateTimeFromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), p)) << c.y;
        EXPECT_EQ((std::vector<int>{p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond}),
                  (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms}))
            << c.y << "-" << c.mo << "-" << c.d;
    }
    DateTimeParts p;
    // Half a millisecond before midnight rounds into the next day, not to hour 24.
    ASSERT_TRUE(DateTimeToParts(45274.0 + (86400000.0 - 0.4) / 86400000.0, p));
    EXPECT_EQ((std::vector<int>{p.Day, p.Hour, p.Millisecond}), (std::vector<int>{15, 0, 0}));
    // Both limits are exclusive: 2958465 is 31 December 9999 and -693593 is 1 January of year 1,
    // so these two values are one day outside on either side.
    EXPECT_FALSE(DateTimeToParts(2958466.0, p));
    EXPECT_FALSE(DateTimeToParts(-693594.0, p));
}
