/*
 * Checks that a registry key or value is turned into one line of text and split again into root,
 * key path and value name. The text does not say which kind it holds, so the reader must pick the
 * key or the value parser, and a value name containing a separator does not survive the trip.
 */
#include <gtest/gtest.h>

#include "discovery/RegFindingText.h"

using namespace quelmar;

TEST(RegFindingText, Formats) {
    EXPECT_EQ(KeyFindingText("HKEY_CURRENT_USER", "Software\\Acme"), "HKEY_CURRENT_USER\\Software\\Acme");
    EXPECT_EQ(ValueFindingText("HKEY_LOCAL_MACHINE", "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "AcmeUpdater"),
              "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\AcmeUpdater");
    EXPECT_EQ(ValueFindingText("HKEY_USERS", "", "Acme"), "HKEY_USERS\\\\Acme");   // a value directly under a root
    EXPECT_EQ(ValueFindingText("HKEY_CURRENT_USER", "K", "C:\\Program Files\\Acme\\a.dll"),
              "HKEY_CURRENT_USER\\K\\C:\\Program Files\\Acme\\a.dll");
}

TEST(RegFindingText, ParsesBack) {
    // A key text is split only at its first backslash, so a colon stays in the path. A value text
    // is split again at its last backslash or colon, whichever comes later: K\Vendor:Acme gives
    // K\Vendor and Acme.
    const struct { const char* text; bool value; const char* root; const char* key; const char* name; } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Acme", false, "HKEY_CURRENT_USER", "Software\\Acme", ""},
        {"HKEY_CURRENT_USER\\Software\\Vendor:Acme", false, "HKEY_CURRENT_USER", "Software\\Vendor:Acme", ""},
        {"HKEY_CURRENT_USER", false, "HKEY_CURRENT_USER", "", ""},
        {"HKEY_CURRENT_USER\\Software\\Acme\\Path", true, "HKEY_CURRENT_USER", "Software\\Acme", "Path"},
        {"HKEY_USERS\\\\Acme", true, "HKEY_USERS", "", "Acme"},
        {"HKEY_USERS\\Acme", true, "HKEY_USERS", "", "Acme"},
        // The text alone cannot hold a name with a backslash or colon: it is split there.
        {"HKEY_CURRENT_USER\\K\\C:\\x.dll", true, "HKEY_CURRENT_USER", "K\\C:", "x.dll"},
        {"HKEY_CURRENT_USER\\K\\Vendor:Acme", true, "HKEY_CURRENT_USER", "K\\Vendor", "Acme"},
        {"", true, "", "", ""},
    };
    for (const auto& c : cases) {
        const RegFindingParts p = c.value ? ParseValueFindingText(c.text) : ParseKeyFindingText(c.text);
        EXPECT_EQ(p.RootName, c.root) << c.text;
        EXPECT_EQ(p.KeyPath, c.key) << c.text;
        EXPECT_EQ(p.ValueName, c.name) << c.text;
    }
}
