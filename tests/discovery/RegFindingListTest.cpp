// The lists of registry findings: sorted and unique by their text, with their parts kept.
#include <gtest/gtest.h>

#include "discovery/RegFinding.h"

using namespace quelmar;

TEST(RegFindingList, SortsByTextAndDropsRepeats) {
    RegFindingList l;
    // An add returns a non-negative number when the entry goes in and -1 when it repeats one
    // already held.
    EXPECT_GE(l.AddKey(HKEY_LOCAL_MACHINE, "Software\\Zeta"), 0);
    EXPECT_GE(l.AddKey(HKEY_CURRENT_USER, "Software\\Acme"), 0);
    EXPECT_EQ(l.AddKey(HKEY_CURRENT_USER, "SOFTWARE\\acme"), -1);   // the same key in other letters
    EXPECT_GE(l.AddKey(HKEY_CLASSES_ROOT, ".acme"), 0);
    // An assertion that ends the test here, since the indexing below needs these entries to exist.
    ASSERT_EQ(l.Count(), 3u);
    EXPECT_EQ(l.Texts(), (std::vector<std::string>{"HKEY_CLASSES_ROOT\\.acme", "HKEY_CURRENT_USER\\Software\\Acme",
                                                   "HKEY_LOCAL_MACHINE\\Software\\Zeta"}));
    // The lookup ignores case but needs the whole text: the parent key on the next line is a
    // prefix of entry 1 and still gives -1.
    EXPECT_EQ(l.IndexOf("hkey_current_user\\software\\ACME"), 1);
    EXPECT_EQ(l.IndexOf("HKEY_CURRENT_USER\\Software"), -1);
    EXPECT_EQ(l[1].Root, HKEY_CURRENT_USER);
    EXPECT_EQ(l[1].KeyPath, "Software\\Acme");
    EXPECT_FALSE(l[1].IsValue);
    // Later entries move down by one, so what was at index 1 is now at 0.
    l.Delete(0);
    EXPECT_EQ(l[0].Text, "HKEY_CURRENT_USER\\Software\\Acme");
}

TEST(RegFindingList, ValuesKeepNamesWithBackslashes) {
    RegFindingList l;
    l.AddValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", "C:\\Program Files\\Acme\\a.dll");
    // An empty key path still gets its separator, so the text is the root, two backslashes and the
    // name.
    l.AddValue(HKEY_USERS, "", "Acme");
    ASSERT_EQ(l.Count(), 2u);
    EXPECT_EQ(l[0].Text, "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\C:\\Program Files\\Acme\\a.dll");
    EXPECT_EQ(l[0].KeyPath, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
    EXPECT_EQ(l[0].ValueName, "C:\\Program Files\\Acme\\a.dll");
    EXPECT_EQ(l[1].Text, "HKEY_USERS\\\\Acme");
    EXPECT_TRUE(l[1].IsValue);
    // Value B\C under A and value C under A\B read alike, but both are kept: they are two values.
    RegFindingList same;
    EXPECT_GE(same.AddValue(HKEY_CURRENT_USER, "A", "B\\C"), 0);
    EXPECT_GE(same.AddValue(HKEY_CURRENT_USER, "A\\B", "C"), 0);
    // Repeats are judged by key path and value name apart, ignoring case: this equals the second
    // entry, not the first, though all three texts read alike.
    EXPECT_EQ(same.AddValue(HKEY_CURRENT_USER, "a\\b", "C"), -1);
    EXPECT_EQ(same.Count(), 2u);
}

TEST(RegFindingList, ReadingATextBack) {
    const RegFinding key = RegFinding::FromKeyText("HKEY_CURRENT_USER\\Software\\Vendor:Acme");
    EXPECT_EQ(key.Root, HKEY_CURRENT_USER);
    EXPECT_EQ(key.KeyPath, "Software\\Vendor:Acme");
    // The empty stretch between the two backslashes comes back as an empty key path, reversing the
    // text AddValue builds for such a value.
    const RegFinding value = RegFinding::FromValueText("HKEY_USERS\\\\Acme");
    EXPECT_EQ(value.Root, HKEY_USERS);
    EXPECT_EQ(value.KeyPath, "");
    EXPECT_EQ(value.ValueName, "Acme");
    EXPECT_TRUE(value.IsValue);
    EXPECT_EQ(RegFinding::FromKeyText("HKLM\\Software").Root, HKEY_CLASSES_ROOT);   // as NameToRootKey reads it
}
