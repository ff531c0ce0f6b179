/*
 * Checks the rules for uninstalling by folder: the texts made from the folder's name, whether an
 * Uninstall entry belongs to the folder, and which search terms that entry adds. The terms go into
 * a sorted list without duplicates that the caller owns.
 */
#include <gtest/gtest.h>

#include "engine/FolderUninstallRules.h"

using namespace quelmar;

// The term is what follows the last backslash or colon, so a path that ends in a backslash gives
// an empty one. The label puts even an empty name in quotes.
TEST(FolderUninstallRules, NamesFromTheFolder) {
    EXPECT_EQ(FolderNameTerm("C:\\Apps\\Acme"), "Acme");
    EXPECT_EQ(FolderNameTerm("C:\\Apps\\Acme\\"), "");
    EXPECT_EQ(FolderNameTerm("D:Acme"), "Acme");
    EXPECT_EQ(FolderRestorePointLabel(""), "Quelpurge \"\"");
    EXPECT_EQ(FolderBackupName("Acme"), "Quelpurge of \"Acme\"");
    EXPECT_EQ(FolderUninstallerDetail("C:\\Apps\\Acme"), "Running default uninstall program for folder \"C:\\Apps\\Acme\"...");
}

TEST(FolderUninstallRules, AnEntryBelongsToTheFolderOnAPathBoundaryOnly) {
    const struct { const char* folder; const char* location; const char* command; bool belongs; } cases[] = {
        {"C:\\Apps\\Acme", "C:\\Apps\\Acme", "", true},
        {"C:\\Apps\\Acme\\", "c:\\apps\\ACME\\", "", true},
        {"C:\\Apps\\Acme", "", "\"C:\\Apps\\Acme\\unins000.exe\" /SILENT", true},
        {"C:\\Apps\\Acme", "", "c:\\apps\\acme\\bin\\remove.exe", true},
        {"C:\\Apps\\Acme", "", "C:\\Apps\\Acme Tools\\unins000.exe", false},      // a sibling's uninstaller
        {"C:\\Apps\\Acme", "C:\\Apps\\Acme Tools", "", false},
        {"C:\\Apps\\Acme", "C:\\Apps", "", false},                                   // the parent's entry
        {"C:\\Apps\\Acme", "", "MsiExec.exe /X{12345678-1234-1234-1234-123456789012}", false},
        {"C:\\Apps\\Acme", "", "C:\\Apps\\Acme", false},                             // the folder itself is no file in it
        {"", "", "\\unins.exe", false},
        {"\\", "", "\\unins.exe", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryBelongsToFolder(c.folder, c.location, c.command), c.belongs)
            << c.folder << " | " << c.location << " | " << c.command;
}

TEST(FolderUninstallRules, TermsFromTheFoldersEntry) {
    StringList terms = StringList::SortedUnique();
    AddFolderEntryTerms({"{AB-12}", "Acme Uninstaller", "C:\\Apps\\Gone\\", "x"}, terms);
    // The subkey "{AB-12}" gives AB12 and the same characters back to front, 21BA. The location
    // gives its path without the closing backslash, and its last part. The order is the list's
    // sorting, not the order of adding.
    EXPECT_EQ(terms.Items(), (std::vector<std::string>{"21BA", "AB12", "Acme er", "C:\\Apps\\Gone", "Gone"}));

    terms.Clear();
    // A subkey without braces and a blank location add nothing, and neither does "x" in both
    // calls.
    AddFolderEntryTerms({"Acme", "Acme Notes", "  ", "x"}, terms);
    EXPECT_TRUE(terms.Items().empty()) << "neither the subkey name nor the display name is a term";
}
