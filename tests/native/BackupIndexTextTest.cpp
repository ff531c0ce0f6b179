#include <gtest/gtest.h>

#include "backup/BackupIndexText.h"

using namespace quelmar;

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
    EXPECT_EQ(DateTimeFromParts(1899, 12, 30, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(DateTimeFromParts(1900, 3, 1, 0, 0, 0, 0), 61.0);   // 1900 had no 29 February
    EXPECT_EQ(DateTimeFromParts(2000, 3, 1, 12, 0, 0, 0), 36586.5);
    const double t = DateTimeFromParts(2023, 12, 14, 9, 10, 50, 0);
    EXPECT_EQ(FormatBackupTime(t, '.'), "45274.3825231481");
    EXPECT_EQ(FormatBackupTime(t, ','), "45274,3825231481");
    EXPECT_EQ(FormatBackupTime(DateTimeFromParts(2023, 12, 14, 0, 0, 0, 0), '.'), "45274");
    EXPECT_EQ(FormatBackupTime(DateTimeFromParts(2023, 12, 14, 12, 0, 0, 0), ','), "45274,5");
}
