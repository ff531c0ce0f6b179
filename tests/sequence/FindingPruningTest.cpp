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

TEST(FindingPruning, IgnoreFileLinesWithTheDocumentsFolder) {
    TempFolder temp("ign");
    EXPECT_TRUE(ReadIgnoreFile(temp / "missing.ign").empty());
    ASSERT_TRUE(WriteFileText(temp / "Quelmar.ign", "{MY DOCUMENTS}\\Acme\r\nC:\\Tools\n\r\n"));
    const std::vector<std::string> lines = ReadIgnoreFile(temp / "Quelmar.ign");
    EXPECT_EQ(lines, (std::vector<std::string>{SpecialFolderPath(CSIDL_PERSONAL) + "\\Acme", "C:\\Tools"}));
}
