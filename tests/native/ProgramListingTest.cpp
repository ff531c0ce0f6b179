/*
 * Pins the exact text that the JSON and plain-text listings give for a list of programs, and the
 * order the sort puts programs in. Two samples, one with its text fields filled and one nearly
 * bare, go through both renderers, so a missing value is seen in both forms. Sorting is a separate
 * step with its own data; the renderers keep the order they are given.
 */
#include <gtest/gtest.h>

#include "app/cli/ProgramListing.h"

using namespace quelmar;

namespace {

// CorrectlyInstalled is left alone, so the expected true and yes rest on its default. The name
// mixes a two-byte UTF-8 character with quotes to show that JSON escapes the quotes but passes the
// character through.
ListedProgram Full() {
    ListedProgram p;
    p.Name = "Acme \xCE\xA9 \"Tool\"";
    p.Publisher = "Acme";
    p.Version = "2.1";
    p.InstallDate = "20240115";
    p.Source = "machine";
    p.SubKey = "{0B3E2C6A-1D5F-4E8B-9A7C-2F4D6E8A0B1C}";
    p.UninstallCommand = "\"C:\\Program Files\\Acme\\uninst.exe\" /S";
    p.Installer = "nsis";
    return p;
}

// Publisher, Version, InstallDate and UninstallCommand stay unset and come out as null or N/A.
// Installer is unset too, yet both forms show it as other.
ListedProgram Sparse() {
    ListedProgram p;
    p.Name = "bare";
    p.Source = "machine";
    p.SubKey = "Bare";
    p.CorrectlyInstalled = false;
    return p;
}

}  // namespace

// Scripts depend on these names and forms: a change here breaks them.
TEST(ProgramsJson, StableFieldsAndNullForMissingValues) {
    EXPECT_EQ(ProgramsJson({Full(), Sparse()}),
              "{\n"
              "  \"programs\": [\n"
              "    {\n"
              "      \"name\": \"Acme \xCE\xA9 \\\"Tool\\\"\",\n"
              "      \"publisher\": \"Acme\",\n"
              "      \"version\": \"2.1\",\n"
              "      \"installDate\": \"20240115\",\n"
              "      \"source\": \"machine\",\n"
              "      \"subkey\": \"{0B3E2C6A-1D5F-4E8B-9A7C-2F4D6E8A0B1C}\",\n"
              "      \"uninstallCommand\": \"\\\"C:\\\\Program Files\\\\Acme\\\\uninst.exe\\\" /S\",\n"
              "      \"correctlyInstalled\": true,\n"
              "      \"installer\": \"nsis\"\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"bare\",\n"
              "      \"publisher\": null,\n"
              "      \"version\": null,\n"
              "      \"installDate\": null,\n"
              "      \"source\": \"machine\",\n"
              "      \"subkey\": \"Bare\",\n"
              "      \"uninstallCommand\": null,\n"
              "      \"correctlyInstalled\": false,\n"
              "      \"installer\": \"other\"\n"
              "    }\n"
              "  ]\n"
              "}\n");
    EXPECT_EQ(ProgramsJson({}), "{\n  \"programs\": []\n}\n");
}

TEST(ProgramsText, ABlockPerProgram) {
    // The blocks follow the input, which is the reverse of the JSON test's. A blank line stands
    // between blocks but not after the last, and quotes and backslashes stay unescaped.
    EXPECT_EQ(ProgramsText({Sparse(), Full()}),
              "bare\n"
              "  Publisher:           N/A\n"
              "  Version:             N/A\n"
              "  Install date:        N/A\n"
              "  Source:              machine\n"
              "  Subkey:              Bare\n"
              "  Uninstall command:   N/A\n"
              "  Correctly installed: no\n"
              "  Installer:           other\n"
              "\n"
              "Acme \xCE\xA9 \"Tool\"\n"
              "  Publisher:           Acme\n"
              "  Version:             2.1\n"
              "  Install date:        20240115\n"
              "  Source:              machine\n"
              "  Subkey:              {0B3E2C6A-1D5F-4E8B-9A7C-2F4D6E8A0B1C}\n"
              "  Uninstall command:   \"C:\\Program Files\\Acme\\uninst.exe\" /S\n"
              "  Correctly installed: yes\n"
              "  Installer:           nsis\n");
    EXPECT_EQ(ProgramsText({}), "");
}

// Both spellings of alpha fold to one name, so k2 before k9 decides, although k9 comes first in
// the input. Without folding, Zulu would precede alpha, as Z is 0x5A and a is 0x61. Bytes outside
// ASCII sort by value, so 0xC3 lands after Z.
TEST(SortForListing, ByNameFoldingAsciiThenBySubkey) {
    std::vector<ListedProgram> programs;
    for (const auto& [name, subKey] : std::vector<std::pair<std::string, std::string>>{
             {"beta", "k1"}, {"Alpha", "k9"}, {"alpha", "k2"}, {"\xC3\x84rger", "k3"}, {"Zulu", "k4"}}) {
        ListedProgram p;
        p.Name = name;
        p.Source = "machine";
        p.SubKey = subKey;
        programs.push_back(p);
    }
    SortForListing(programs);
    std::vector<std::string> order;
    for (const auto& p : programs) order.push_back(p.Name + "/" + p.SubKey);
    EXPECT_EQ(order, (std::vector<std::string>{"alpha/k2", "Alpha/k9", "beta/k1", "Zulu/k4", "\xC3\x84rger/k3"}));
}
