// The thinning of the findings that needs the system: values that go with a found key, judged by
// the finding's parts, and the user's ignore file with the documents folder in it.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/FindingPruning.h"
#include "support/TestSupport.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

TEST(FindingPruning, ValuesInsideAFoundKeyGoWithItByTheirParts) {
    RegFindingList keys, values;
    keys.AddKey(HKEY_CURRENT_USER, "Software\\Acme");
    values.AddValue(HKEY_CURRENT_USER, "Software\\Acme", "Level");
    values.AddValue(HKEY_CURRENT_USER, "Software\\Acme", "C:\\Program Files\\Acme\\tool.exe");   // a name with backslashes
    values.AddValue(HKEY_CURRENT_USER, "Software\\Acme\\Sub", "kept");
    values.AddValue(HKEY_LOCAL_MACHINE, "Software\\Acme", "other root");
    values.AddValue(HKEY_CURRENT_USER, "Software\\AcmeTwo", "kept too");
    RemoveNestedFindings(values, keys);
    std::vector<std::string> kept;
    for (const RegFinding& v : values) kept.push_back(v.ValueName);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"kept", "kept too", "other root"}));
    EXPECT_EQ(keys.Count(), 1u);
}

// A shortcut found as a file too, the current user's keys found through HKEY_USERS as well, and a
// 32-bit class found through Software\Wow6432Node\Classes as well, are each one finding.
TEST(FindingPruning, OneFindingOnce) {
    const std::string sid = CurrentUserSidText();
    ASSERT_EQ(sid.rfind("S-1-5-", 0), 0u) << sid;
    StringList files = StringList::SortedUnique(), shortcuts = StringList::SortedUnique();
    files.Add("C:\\ProgramData\\Start Menu\\Sync Agent.lnk");
    files.Add("C:\\Program Files\\Acme\\acme.exe");
    shortcuts.Add("C:\\ProgramData\\Start Menu\\Sync Agent.lnk");
    RegFindingList keys, values;
    keys.AddKey(HKEY_CURRENT_USER, "Software\\Acme");
    keys.AddKey(HKEY_USERS, sid + "\\Software\\Acme");
    keys.AddKey(HKEY_USERS, sid + "_Classes\\Acme.Document");
    keys.AddKey(HKEY_CURRENT_USER, "Software\\Classes\\Acme.Document");
    keys.AddKey(HKEY_USERS, "S-1-5-21-1-2-3-1001\\Software\\Acme");   // another user's: a finding of its own
    keys.AddKey(HKEY_USERS, sid + "\\Software\\OnlyHere");             // not found under HKCU: kept
    // The 32-bit classes, through the link and through the key itself.
    keys.AddKey(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Classes\\Acme.Document");
    keys.AddKey(HKEY_LOCAL_MACHINE, "Software\\Classes\\Wow6432Node\\Acme.Document");
    keys.AddKey(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Classes\\.acme");   // found once: kept
    values.AddValue(HKEY_CURRENT_USER, "Software\\Run", "Acme");
    values.AddValue(HKEY_USERS, sid + "\\Software\\Run", "Acme");
    DropRepeatedFindings(files, shortcuts, keys, values);
    EXPECT_EQ(files.Count(), 1u);
    EXPECT_EQ(shortcuts.Count(), 1u);
    std::vector<std::string> kept = keys.Texts(), expected = {"HKEY_CURRENT_USER\\Software\\Acme",
                                                              "HKEY_CURRENT_USER\\Software\\Classes\\Acme.Document",
                                                              "HKEY_USERS\\S-1-5-21-1-2-3-1001\\Software\\Acme",
                                                              "HKEY_USERS\\" + sid + "\\Software\\OnlyHere",
                                                              "HKEY_LOCAL_MACHINE\\Software\\Classes\\Wow6432Node\\Acme.Document",
                                                              "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Classes\\.acme"};
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(values.Count(), 1u);
}

TEST(FindingPruning, IgnoreFileLinesWithTheDocumentsFolder) {
    TempFolder temp("ign");
    EXPECT_TRUE(ReadIgnoreFile(temp / "missing.ign").empty());
    ASSERT_TRUE(WriteFileText(temp / "Quelmar.ign", "{MY DOCUMENTS}\\Acme\r\nC:\\Tools\n\r\n"));
    const std::vector<std::string> lines = ReadIgnoreFile(temp / "Quelmar.ign");
    EXPECT_EQ(lines, (std::vector<std::string>{SpecialFolderPath(CSIDL_PERSONAL) + "\\Acme", "C:\\Tools"}));
}
