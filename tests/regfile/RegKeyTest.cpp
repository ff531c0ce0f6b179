// The registry layer under the exports and imports: names of any length and script come back
// whole from the one enumeration, and the one tree deletion counts a missing key as deleted.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RegFileTestSupport.h"
#include "backup/RegExport.h"
#include "support/NulNames.h"
#include "support/TestSupport.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

}  // namespace

TEST(RegKey, EnumeratesNamesOfEveryLengthWhole) {
    TempRegKey t(HKEY_CURRENT_USER, "Software\\QuelmarTests\\" + UniqueName("enum"));
    // The longest names the registry holds, in a script that takes three UTF-8 bytes a character:
    // far beyond the UTF-16 counts the registry reports.
    const std::string longKey = Repeat("\xE4\xB8\xAD", 255), longValue = Repeat("\xE5\x90\x8D", 16383);
    const std::vector<std::string> keys = {"a", "\xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC", longKey};
    const std::vector<std::string> values = {"", "v", longValue};
    RegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, t.Path()), ERROR_SUCCESS);
    for (const std::string& v : values) ASSERT_EQ(key.WriteString(v, "x"), ERROR_SUCCESS) << v.size();
    for (const std::string& k : keys) {
        RegKey sub;
        ASSERT_EQ(sub.Create(key.Get(), k), ERROR_SUCCESS) << k.size();
    }

    std::vector<std::string> gotKeys, gotValues;
    EXPECT_EQ(key.SubKeyNames(gotKeys), ERROR_SUCCESS);
    EXPECT_EQ(key.ValueNames(gotValues), ERROR_SUCCESS);
    std::sort(gotKeys.begin(), gotKeys.end());
    std::sort(gotValues.begin(), gotValues.end());
    std::vector<std::string> wantKeys = keys, wantValues = values;
    std::sort(wantKeys.begin(), wantKeys.end());
    std::sort(wantValues.begin(), wantValues.end());
    EXPECT_EQ(gotKeys, wantKeys);
    EXPECT_EQ(gotValues, wantValues);

    // Counted as the key reports them; a count above the real one still ends at the end.
    RegKeyInfo info;
    ASSERT_EQ(key.QueryInfo(info), ERROR_SUCCESS);
    EXPECT_EQ(info.SubKeys, 3u);
    EXPECT_EQ(info.Values, 3u);
    std::vector<std::string> two;
    EXPECT_EQ(key.SubKeyNames(two, 2), ERROR_SUCCESS);
    EXPECT_EQ(two.size(), 2u);
    std::vector<std::string> all;
    EXPECT_EQ(key.ValueNames(all, 10), ERROR_SUCCESS);
    EXPECT_EQ(all.size(), 3u);

    // The reading of a long name's data goes through the same wide calls.
    std::string text;
    EXPECT_TRUE(key.ReadString(longValue, text));
    EXPECT_EQ(text, "x");

    // And the deletion of the tree: the longest name goes too.
    key.Close();
    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, t.Path()), ERROR_SUCCESS);
    RegKey gone;
    EXPECT_EQ(gone.Open(HKEY_CURRENT_USER, t.Path(), KEY_READ), ERROR_FILE_NOT_FOUND);
}

// A path longer than MAX_PATH units (keys of the longest names, one below the other) is created,
// opened and deleted like any other.
TEST(RegKey, PathsBeyondMaxPath) {
    TempRegKey t(HKEY_CURRENT_USER, "Software\\QuelmarTests\\" + UniqueName("longpath"));
    const std::string longKey = Repeat("\xE4\xB8\xAD", 255);
    const std::string path = t.Path() + "\\" + longKey + "\\" + longKey;
    RegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
    key.Close();
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, path, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(key.OpenForBackup(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
    key.Close();
    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, t.Path()), ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, t.Path()));
}

TEST(RegKey, EnumerationOfAClosedKeyReportsItsError) {
    RegKey closed;
    std::vector<std::string> names;
    EXPECT_NE(closed.SubKeyNames(names), ERROR_SUCCESS);
    EXPECT_NE(closed.ValueNames(names), ERROR_SUCCESS);
    EXPECT_TRUE(names.empty());
}

TEST(RegKey, DeleteTreeCountsAMissingKeyAsDeleted) {
    const std::string path = "Software\\QuelmarTests\\" + UniqueName("tree");
    TempRegKey t(HKEY_CURRENT_USER, path);
    SetBytes(HKEY_CURRENT_USER, path + "\\A\\B\\C", "v", REG_SZ, std::string("1") + '\0');
    SetBytes(HKEY_CURRENT_USER, path + "\\D", "", REG_DWORD, std::string(4, '\0'));
    SetBytes(HKEY_CURRENT_USER, path + "2", "keep", REG_SZ, std::string("1") + '\0');   // a name that only begins alike

    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, path + "2"));
    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, path), ERROR_SUCCESS);              // gone already
    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, path + "\\No\\Parent"), ERROR_SUCCESS);
    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, ""), ERROR_INVALID_PARAMETER);      // never a root
    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, path + "2"), ERROR_SUCCESS);
}

// A name that begins with NUL cannot be written to a .reg file so that it reads back as itself
// (the registry would read it as the key or the default value): the export refuses it.
TEST(RegKey, ExportRefusesNamesWithANul) {
    TempRegKey t(HKEY_CURRENT_USER, "Software\\QuelmarTests\\" + UniqueName("nul"));
    SetBytes(HKEY_CURRENT_USER, t.Path() + "\\Keys", "", REG_SZ, std::string("default") + '\0');
    SetBytes(HKEY_CURRENT_USER, t.Path() + "\\Values", "", REG_SZ, std::string("default") + '\0');
    NulNamedKey key(HKEY_CURRENT_USER, t.Path() + "\\Keys", std::wstring(L"\0acme", 5));
    NulNamedValue value(HKEY_CURRENT_USER, t.Path() + "\\Values", std::wstring(L"\0acme", 5), L"x");
    ASSERT_TRUE(key.Made());
    ASSERT_TRUE(value.Made());
    TempFolder folder("nulreg");
    const std::string file = folder / "out.reg";

    EXPECT_EQ(ExportKeyToFile(file, HKEY_CURRENT_USER, t.Path() + "\\Keys", true), DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(ReadFileBytes(file), "REGEDIT4\r\n");
    EXPECT_EQ(ExportKeyToFile(file, HKEY_CURRENT_USER, t.Path() + "\\Values", true), DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(ReadFileBytes(file), "REGEDIT4\r\n");
    // Read by threads, the tree fails alike, whether the name lies in a key the export cuts into
    // parts at or deep inside a part.
    SetBytes(HKEY_CURRENT_USER, t.Path() + "\\Deep\\A\\B", "b", REG_SZ, std::string("b") + '\0');
    NulNamedKey deep(HKEY_CURRENT_USER, t.Path() + "\\Deep\\A\\B", std::wstring(L"\0acme", 5));
    ASSERT_TRUE(deep.Made());
    for (const std::string& below : {std::string(), std::string("\\Deep"), std::string("\\Keys")})
        for (unsigned workers : {0u, 1u, 2u}) {
            EXPECT_EQ(ExportKeyToFileOnThreads(file, HKEY_CURRENT_USER, t.Path() + below, true, workers),
                      DWORD(ERROR_INVALID_NAME)) << below << ", " << workers << " workers";
            EXPECT_EQ(ReadFileBytes(file), "REGEDIT4\r\n");
        }
    EXPECT_EQ(ExportValueToFile(file, HKEY_CURRENT_USER, t.Path() + "\\Values", true, NulName("acme")),
              DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(ReadFileBytes(file), "REGEDIT4\r\n");
    // The same names through the key's own calls: refused, not taken for the empty name.
    RegKey values;
    ASSERT_EQ(values.Open(HKEY_CURRENT_USER, t.Path() + "\\Values", KEY_ALL_ACCESS), ERROR_SUCCESS);
    EXPECT_EQ(values.DeleteValue(NulName("acme")), ERROR_INVALID_NAME);
    EXPECT_EQ(values.QueryValue(NulName("acme")), ERROR_INVALID_NAME);
    EXPECT_TRUE(values.HasValue(""));
    EXPECT_TRUE(value.Exists());
    RegKey sub;
    EXPECT_EQ(sub.Open(HKEY_CURRENT_USER, t.Path() + "\\Keys\\" + NulName("acme"), KEY_READ), ERROR_INVALID_NAME);
    std::vector<std::string> names;
    ASSERT_EQ(values.ValueNames(names), ERROR_SUCCESS);
    EXPECT_NE(std::find(names.begin(), names.end(), NulName("acme")), names.end());   // listed whole
}
