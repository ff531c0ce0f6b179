/*
 * Pins down how a program's identity becomes search terms and root folders, and how the files and
 * folders found are thinned out afterwards. The text helpers come first, then the two builders,
 * then the filters, which change the lists they are given. Those lists are sorted and hold no
 * duplicates, so an expected vector is in list order, not in the order of adding.
 */
#include <gtest/gtest.h>

#include "engine/SearchTerms.h"

using namespace quelmar;

namespace {

std::vector<std::string> Terms(const ProgramIdentity& p, bool folderExists) {
    StringList terms = StringList::SortedUnique();
    BuildSearchTerms(p, folderExists, terms);
    return terms.Items();
}

StringList Sorted(std::initializer_list<const char*> items) {
    StringList list = StringList::SortedUnique();
    for (const char* s : items) list.Add(s);
    return list;
}

}  // namespace

TEST(SearchTerms, TextRules) {
    EXPECT_TRUE(IsGuidKeyName("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    EXPECT_TRUE(IsGuidKeyName("{x}"));
    EXPECT_FALSE(IsGuidKeyName("{a}b}"));
    EXPECT_FALSE(IsGuidKeyName("Acme"));
    EXPECT_FALSE(IsGuidKeyName(" {x}"));
    EXPECT_FALSE(IsGuidKeyName(""));
    EXPECT_EQ(GuidDigits("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), "6F9619FF8B86D011B42D00C04FC964FF");
    EXPECT_EQ(WithoutTrailingBackslash("C:\\"), "C:");
    EXPECT_EQ(WithoutTrailingBackslash("C:\\a\\\\"), "C:\\a\\");
    EXPECT_EQ(WithoutTrailingBackslash(""), "");

    // Only the word itself goes, whatever its letter case; the blanks around it stay, hence two of
    // them in "Acme  Tool". A null cut means the word does not occur.
    const struct { const char* name; const char* cut; } cuts[] = {
        {"Acme Uninstaller", "Acme er"},
        {"Acme Uninstall Tool", "Acme  Tool"},
        {"UNINSTALL acme", " acme"},
        {"Acme Tool", nullptr},
    };
    for (const auto& c : cuts) {
        const auto cut = CutUninstallWord(c.name);
        if (c.cut) EXPECT_EQ(cut.value_or("<none>"), c.cut) << c.name;
        else EXPECT_FALSE(cut) << c.name;
    }
}

TEST(SearchTerms, FromTheEntry) {
    const ProgramIdentity guid{"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "Acme Uninstaller", "C:\\Program Files\\Acme\\", ""};
    // The second digit term is all 32 digits read backwards: the ending C964FF becomes the start
    // FF469C. "Acme" is the folder's last component, "Acme er" the name after the cut.
    EXPECT_EQ(Terms(guid, true), (std::vector<std::string>{
        "6F9619FF8B86D011B42D00C04FC964FF", "Acme", "Acme er", "Acme Uninstaller",
        "C:\\Program Files\\Acme", "FF469CF40C00D24B110D68B8FF9169F6", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"}));
    // A missing install folder adds nothing of it; a plain key name adds no digit terms; a term
    // equal to another in all but letter case is held once.
    EXPECT_EQ(Terms({"acme", "Acme", "C:\\Nowhere", ""}, false), (std::vector<std::string>{"acme"}));
    // A drive root: the folder term is "C:" and its empty last component is dropped.
    EXPECT_EQ(Terms({"Tool", "Tool", "C:\\", ""}, true), (std::vector<std::string>{"C:", "Tool"}));
}

TEST(SearchTerms, RootsFromTheEntry) {
    StringList roots = StringList::SortedUnique();
    // The folder keeps its trailing backslash here, unlike in the terms. The command counts up to
    // and including its last backslash, so file name and switches fall away.
    BuildSearchRoots({"k", "n", "C:\\Acme\\", "\"C:\\Acme\\bin\\unins.exe\" /x"}, true, roots);
    EXPECT_EQ(roots.Items(), (std::vector<std::string>{"\"C:\\Acme\\bin\\", "C:\\Acme\\"}));
    // The list still holds the roots from above, and the call replaces them. A command without a
    // backslash leaves an empty root.
    BuildSearchRoots({"k", "n", "C:\\Gone", "MsiExec.exe /X{1}"}, false, roots);
    EXPECT_EQ(roots.Items(), (std::vector<std::string>{""}));
}

TEST(SearchTerms, NestedFindingsGoWithTheirContainer) {
    StringList files = Sorted({"C:\\Program Files\\Acme\\a.dll", "C:\\Program Files\\Acme\\bin\\b.dll",
                               "C:\\Program Files\\acme.txt", "C:\\Other\\c.dll", "d.dll"});
    RemoveNestedFindings(files, Sorted({"C:\\Program Files\\Acme"}));
    EXPECT_EQ(files.Items(), (std::vector<std::string>{"C:\\Other\\c.dll", "C:\\Program Files\\Acme\\bin\\b.dll", "d.dll"}));
    EXPECT_FALSE(IsNestedFinding("", {"C:\\x"}));
}

TEST(SearchTerms, IgnoreList) {
    // CR LF, a lone LF and a CR at the very end are all taken off, and the blank line gives no
    // entry.
    const auto lines = ParseIgnoreLines("{my documents}\\Acme\r\nC:\\Tools\n\r\nD:\\x\r", "C:\\Users\\Ann\\Documents");
    EXPECT_EQ(lines, (std::vector<std::string>{"C:\\Users\\Ann\\Documents\\Acme", "C:\\Tools", "D:\\x"}));
    StringList files = Sorted({"C:\\Users\\Ann\\Documents\\Acme\\x.dat", "C:\\ToolsOld\\a.txt", "c:\\tools\\a.txt", "C:\\Keep\\k.txt"});
    StringList folders = Sorted({"D:\\x", "D:\\y"});
    ApplyIgnoreList(files, folders, lines);
    EXPECT_EQ(files.Items(), (std::vector<std::string>{"C:\\Keep\\k.txt"}));
    EXPECT_EQ(folders.Items(), (std::vector<std::string>{"D:\\y"}));
    ApplyIgnoreList(files, folders, {});
    EXPECT_EQ(files.Count(), 1u);
}
