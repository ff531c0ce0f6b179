/*
 * Checks text helpers that ignore case for ASCII letters only and leave other UTF-8 bytes
 * untouched. The same folding is tried on comparison and search, next to trimming and the
 * splitting of Windows paths. The string list is tested in both its modes, sorted without
 * duplicates and in order of insertion.
 */
#include <gtest/gtest.h>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "base/StringList.h"

using namespace quelmar;

TEST(AsciiText, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(AsciiUpperCase("abc-xyz\xC3\xA4"), "ABC-XYZ\xC3\xA4");  // ä stays as it is
    EXPECT_TRUE(AsciiSameText("C:\\Program Files", "c:\\PROGRAM FILES"));
    EXPECT_FALSE(AsciiSameText("\xC3\xA4", "\xC3\x84"));                 // ä is not Ä
    EXPECT_LT(AsciiCompareText("abc", "ABD"), 0);
    // With case folded the first text is a prefix of the second, and the shorter one sorts first.
    EXPECT_LT(AsciiCompareText("ab", "AB_"), 0);
    EXPECT_EQ(AsciiFindText("C:\\Acme\\Tool", "acme"), 3u);
    EXPECT_EQ(AsciiFindText("ab", "abc"), std::string_view::npos);
}

TEST(AsciiText, TrimRemovesBlanksAndControls) {
    EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // UTF-8 bytes are never trimmed
}

TEST(PathText, SplitsAtLastBackslashOrColon) {
    const struct { const char* path; const char* folder; const char* name; } cases[] = {
        {"C:\\a\\b.exe", "C:\\a\\", "b.exe"},
        {"C:b.exe", "C:", "b.exe"},
        {"b.exe", "", "b.exe"},
        {"C:\\a\\", "C:\\a\\", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    }
    // A dot in a folder name does not start an extension.
    EXPECT_EQ(ExtractFileExt("C:\\x.y\\name"), "");
    EXPECT_EQ(ExtractFileExt("a.tar.gz"), ".gz");
}

TEST(StringList, SortedCaseInsensitiveIgnoresDuplicates) {
    StringList l = StringList::SortedUnique();
    EXPECT_GE(l.Add("C:\\Program Files\\Acme"), 0);
    // A duplicate is refused with -1 and the spelling added first stays.
    EXPECT_EQ(l.Add("c:\\program files\\ACME"), -1);
    l.Add("C:\\Alpha");
    l.Add("c:\\zeta");
    ASSERT_EQ(l.Count(), 3u);
    EXPECT_EQ(l[0], "C:\\Alpha");
    EXPECT_EQ(l[1], "C:\\Program Files\\Acme");
    EXPECT_EQ(l[2], "c:\\zeta");
    EXPECT_EQ(l.IndexOf("C:\\ZETA"), 2);
    EXPECT_EQ(l.IndexOf("C:\\Beta"), -1);
}

TEST(StringList, UnsortedKeepsOrderAndDuplicates) {
    StringList l;
    l.Add("b");
    l.Add("a");
    l.Add("B");
    ASSERT_EQ(l.Count(), 3u);
    EXPECT_EQ(l[0], "b");
    EXPECT_EQ(l.IndexOf("B"), 0);  // case-insensitive by default
    // Sorting also reorders the entries already there, so "a" moves from index 1 to 0.
    l.SetSorted(true);
    EXPECT_EQ(l[0], "a");
}
