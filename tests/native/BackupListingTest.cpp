/*
 * Checks how backups are listed: the index's date text becomes ISO local time, and the list
 * becomes JSON or plain text.
 */
#include <gtest/gtest.h>

#include "app/cli/BackupListing.h"

using namespace quelmar;

// Day 45274 is 14 December 2023 and the half day is noon. A null iso marks text that must give no
// date at all, not a default one.
TEST(BackupListing, DatesAsIsoLocalTimeWhateverSeparatorWroteThem) {
    const struct { const char* index; const char* iso; } cases[] = {
        {"45274.5", "2023-12-14T12:00:00"},
        {"45274,5", "2023-12-14T12:00:00"},
        {"45274", "2023-12-14T00:00:00"},
        {"garbled", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto iso = BackupDateIso(c.index);
        if (c.iso) EXPECT_EQ(iso.value_or("<none>"), c.iso) << c.index;
        else EXPECT_FALSE(iso) << c.index;
    }
}

// Quotes and backslashes are escaped in JSON but printed as they are in the text form. A missing
// date is null in one and N/A in the other.
TEST(BackupListing, JsonAndText) {
    const std::vector<ListedBackup> backups = {{"Acme \"Notes\"", "2023-12-14T12:00:00", "C:\\Q\\Backups\\1"},
                                               {"Old", std::nullopt, "C:\\Q\\Backups\\2"}};
    EXPECT_EQ(BackupsJson(backups),
              "{\n  \"backups\": [\n    {\n      \"name\": \"Acme \\\"Notes\\\"\",\n      \"date\": \"2023-12-14T12:00:00\",\n"
              "      \"folder\": \"C:\\\\Q\\\\Backups\\\\1\"\n    },\n    {\n      \"name\": \"Old\",\n      \"date\": null,\n"
              "      \"folder\": \"C:\\\\Q\\\\Backups\\\\2\"\n    }\n  ]\n}\n");
    EXPECT_EQ(BackupsText(backups), "Acme \"Notes\"\n  Date:   2023-12-14T12:00:00\n  Folder: C:\\Q\\Backups\\1\n\n"
                                    "Old\n  Date:   N/A\n  Folder: C:\\Q\\Backups\\2\n");
    // An empty list still has its "backups" array, so a reader need not handle a missing key.
    EXPECT_EQ(BackupsJson({}), "{\n  \"backups\": []\n}\n");
}
