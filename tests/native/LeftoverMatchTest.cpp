#include <gtest/gtest.h>

#include "base/StringList.h"
#include "discovery/LeftoverMatch.h"

using namespace quelmar;

namespace {

// The protected folders of a typical system, as the scans pass them.
const std::vector<std::string> kFolders = {"C:\\Windows", "C:\\Windows\\System32", "C:\\Program Files",
                                           "C:\\Users", "C:\\Users\\Ann", "C:\\Users\\Ann\\AppData\\Roaming"};

MatchTerms Terms(std::initializer_list<const char*> terms) {
    StringList l = StringList::SortedUnique();
    for (const char* t : terms) l.Add(t);
    return PrepareMatchTerms(l, kFolders);
}

}  // namespace

TEST(LeftoverMatch, TermOccursIn) {
    EXPECT_TRUE(TermOccursIn("acme", "Acme Tools"));
    EXPECT_TRUE(TermOccursIn("ACME", "my-acme"));
    EXPECT_FALSE(TermOccursIn("acme tools", "Acme"));
    EXPECT_FALSE(TermOccursIn("", "anything"));      // an empty term occurs nowhere
    EXPECT_FALSE(TermOccursIn("  \t", "a b"));       // nor does a blank one
    EXPECT_FALSE(TermOccursIn("a", ""));             // and nothing occurs in an empty text
    EXPECT_FALSE(TermOccursIn("\xC3\xA4", "\xC3\x84"));  // only A-Z are folded
}

TEST(LeftoverMatch, FoldersMatchOneWay) {
    const struct { const char* term; const char* folder; bool match; } cases[] = {
        {"acme", "C:\\Program Files\\Acme Tools", true},
        {"Acme Tools", "C:\\Program Files\\Acme", false},
        {"program", "C:\\Program Files\\Acme", false},   // only the folder's own name counts
        {"acme", "C:\\Data\\Acme\\", false},             // a final backslash leaves no name
        {"c", "C:", false},                              // a drive has no name
        {"acme", "D:Acme", true},                        // split at the colon too
        // The install folder an entry names is found by that path, whatever its own name.
        {"C:\\Program Files\\Go", "C:\\Program Files\\Go", true},
        {"C:\\Program Files\\Go\\", "c:\\program files\\go", true},
        {"C:\\Program Files\\Go", "C:\\Program Files\\Go\\bin", false},
        {"go", "C:\\Program Files\\Go", false},          // too short to match by itself
    };
    for (const auto& c : cases) EXPECT_EQ(FolderMatches(Terms({c.term}), c.folder), c.match) << c.term << " / " << c.folder;
}

TEST(LeftoverMatch, FilesMatchBothWays) {
    const struct { const char* term; const char* file; bool match; } cases[] = {
        {"readme", "C:\\x\\readme.txt", true},
        {"C:\\Program Files\\Tool Suite", "C:\\x\\tool", true},   // the name occurs in the term
        {"acme", "C:\\x\\ab.txt", false},                         // shorter, but not contained
        {"acme", "C:\\acme\\setup.exe", false},                   // the folder does not count
        {"", "C:\\x\\a.txt", false},
        // The reverse direction needs a word of four characters in the term's own part.
        {"C:\\Program Files\\Tool Suite", "C:\\x\\e", false},
        {"C:\\Program Files\\Tool Suite", "C:\\x\\Pro", false},
        {"C:\\Program Files\\Tool Suite", "C:\\x\\Files", false},
        {"C:\\Program Files\\Tool Suite", "C:\\x\\Program", false},
        {"C:\\Program Files\\Tool Suite", "C:\\x\\ool Suite", false},   // not at a word's start
        {"C:\\Program Files\\Tool Suite", "C:\\x\\Suite", true},
        {"Acme Tools Deluxe", "C:\\x\\tools", true},
    };
    for (const auto& c : cases) EXPECT_EQ(FileMatches(Terms({c.term}), c.file), c.match) << c.term << " / " << c.file;
    EXPECT_TRUE(FileMatches(Terms({"zzzz", "yyyy", "readme"}), "C:\\readme.txt"));   // any term of several
}

TEST(LeftoverMatch, ShortcutsMatchByTheFolderOfTheirTarget) {
    EXPECT_EQ(ShortcutTargetFolder("C:\\Tools\\x.exe"), "C:\\Tools");
    EXPECT_EQ(ShortcutTargetFolder("C:\\x.exe"), "C:");
    EXPECT_EQ(ShortcutTargetFolder("x.exe"), "");
    const struct { const char* term; const char* target; bool match; } cases[] = {
        {"acme", "C:\\Program Files\\Acme\\run.exe", true},
        {"C:\\Program Files\\Acme Suite", "C:\\Program Files\\Acme Suite\\bin\\x.exe", true},
        {"C:\\Program Files\\Acme Suite\\bin", "C:\\Program Files\\Acme Suite\\x.exe", true},   // folder in the term
        // A program directly on the drive, or directly in Program Files, is nobody's in particular.
        {"C:\\Program Files\\Tool Suite", "C:\\setup.exe", false},
        {"C:\\Program Files\\Acme Suite", "C:\\Program Files\\x.exe", false},
        {"acme", "C:\\Tools\\acme.exe", false},                               // the file name does not count
        {"acme", "acme.exe", false},                                          // no folder at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutTargetMatches(Terms({c.term}), c.target), c.match) << c.term << " / " << c.target;
}

TEST(LeftoverMatch, RegistryNamesMatchOneWay) {
    const struct { const char* term; const char* key; bool match; } keys[] = {
        {"acme", "Software\\Acme Labs", true},
        {"acme", "Software\\Acme Labs\\Tool", false},   // its own name is Tool
        {"acme", "Software\\Vendor:Acme", true},        // last part after the colon
        {"acme labs", "Software\\Acme", false},
        {"acme", "", false},                            // the root has no name
        {"acme", "Acme", true},                         // a top-level key under the root
        {"go", "Software\\Google", false},              // too short
    };
    for (const auto& c : keys) EXPECT_EQ(RegKeyMatches(Terms({c.term}), c.key), c.match) << c.term << " / " << c.key;
    EXPECT_TRUE(RegValueMatches(Terms({"acme"}), "AcmeUpdater"));
    EXPECT_TRUE(RegValueMatches(Terms({"acme"}), "C:\\Program Files\\Acme\\a.dll"));
    EXPECT_FALSE(RegValueMatches(Terms({"acme"}), ""));   // the default value never matches
    EXPECT_FALSE(RegValueMatches(Terms({" "}), " "));
    EXPECT_FALSE(RegValueMatches(Terms({"App"}), "AppInit_DLLs"));
}
