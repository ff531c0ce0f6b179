/*
 * Checks how text such as a formatted date is made into a file name, and how a long list is
 * shortened for display.
 */
#include <gtest/gtest.h>

#include "backup/RegistryArchiveName.h"
#include "base/ItemSummary.h"

using namespace quelmar;

TEST(MakeSafeFileName, Cases) {
    // Runs of replaced characters are not merged: ..\..\x becomes six periods and an x. The
    // literal after 2023 is split in two because the hex escape would otherwise take in the digits
    // 12.
    const struct { const char* text; const char* safe; } cases[] = {
        {"Registry Backup created on 14/12/2023 09:10:49.zip", "Registry.Backup.created.on.14.12.2023.09.10.49.zip"},
        {"12/14/2023 9:10:49 AM", "12.14.2023.9.10.49.AM"},
        {"14.12.2023, 09:10", "14.12.2023,.09.10"},          // commas and periods stay
        {"..\\..\\x", "......x"},                             // no path survives
        {"C:\\x", "C..x"},
        {"2023\xE5\xB9\xB4" "12\xE6\x9C\x88", "2023.12."},    // one period per character, not per byte
        {"\xC3\xA9t\xC3\xA9", ".t."},
        {"a\tb\x01" "c", "a.b.c"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeSafeFileName(c.text), c.safe) << c.text;
    EXPECT_EQ(RegistryArchiveName("14/12/2023 09:10:49"), "Registry.Backup.created.on.14.12.2023.09.10.49.zip");
}

TEST(ItemSummary, ShowsTheFirstFewAndCountsTheRest) {
    // The default limit is five, so exactly five items get no count line, while these seven show
    // five and count two.
    const std::vector<std::string> seven = {"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(ItemSummary({}), "");
    EXPECT_EQ(ItemSummary({"one"}), "one");
    EXPECT_EQ(ItemSummary({"a", "b", "c", "d", "e"}), "a\nb\nc\nd\ne");
    EXPECT_EQ(ItemSummary(seven), "a\nb\nc\nd\ne\n... and 2 more.");
    EXPECT_EQ(ItemSummary(seven, 1), "a\n... and 6 more.");
}
