// The term rules: which terms match at all, and when a name counts as occurring inside a term.
// Every example the scans are known by stays a finding.
#include <gtest/gtest.h>

#include "base/StringList.h"
#include "discovery/LeftoverMatch.h"
#include "system/SearchTermRules.h"

using namespace quelmar;

namespace {

const std::vector<std::string> kFolders = {"C:\\Windows", "C:\\Windows\\System32", "C:\\Program Files",
                                           "C:\\Program Files (x86)", "C:\\ProgramData", "C:\\Users",
                                           "C:\\Users\\Ann", "C:\\Users\\Ann\\Documents",
                                           "C:\\Users\\Ann\\AppData\\Roaming", "C:\\Quelmar\\Backups"};

MatchTerms Terms(std::initializer_list<const char*> terms) {
    StringList l = StringList::SortedUnique();
    for (const char* t : terms) l.Add(t);
    return PrepareMatchTerms(l, kFolders);
}

}  // namespace

TEST(SearchTermRules, TermsThatMatchNothing) {
    const struct { const char* term; bool usable; } cases[] = {
        // Too short: a word that occurs in half the system's names.
        {"Go", false}, {"go ", false}, {"App", false}, {"1", false}, {" \t", false}, {"\xCE\xA9\xCE\xBC\xCE\xB5", false},
        // A drive or share root.
        {"C:", false}, {"C:\\", false}, {"c:/", false}, {"\\\\server\\share", false}, {"\\\\srv", false},
        // A protected folder, or its name, or a folder name every system has.
        {"C:\\Program Files", false}, {"c:\\program files\\", false}, {"Program Files", false},
        {"Windows", false}, {"System32", false}, {"Users", false}, {"AppData", false}, {"Documents", false},
        {"Roaming", false}, {"Backups", false}, {"C:\\Quelmar\\Backups", false}, {"Microsoft", false},
        // The program's own terms.
        {"Acme", true}, {"Drive", true}, {"Acme Tools", true}, {"C:\\Program Files\\Acme", true},
        {"{12345678-1234-1234-1234-123456789ABC}", true}, {"\xCE\xA9\xCE\xBC\xCE\xB5\xCE\xB3", true},
        {"Backup Tool", true}, {"Windows Tools", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsUsableTerm(c.term, kFolders), c.usable) << c.term;
}

TEST(SearchTermRules, OwnPartOfATerm) {
    const struct { const char* term; const char* ownPart; } cases[] = {
        {"C:\\Program Files\\Tool Suite", "Tool Suite"},
        {"C:\\Program Files (x86)\\Acme\\bin", "Acme\\bin"},
        {"C:\\Users\\Ann\\AppData\\Roaming\\Acme", "Acme"},
        {"D:\\Tools\\Acme", "Tools\\Acme"},
        {"c:/program files/Acme", "Acme"},
        {"Acme Tools", "Acme Tools"},
        {"C:\\Program Files", ""},
    };
    for (const auto& c : cases) {
        const std::string term = c.term;
        EXPECT_EQ(term.substr(TermOwnPartStart(term, kFolders)), c.ownPart) << c.term;
    }
}

TEST(SearchTermRules, NamesInsideATerm) {
    const std::string term = "C:\\Program Files\\Tool Suite";
    const size_t own = TermOwnPartStart(term, kFolders);
    const struct { const char* name; bool inside; } cases[] = {
        {"tool", true}, {"TOOL", true}, {"Suite", true}, {"Tool Suite", true},
        {"C:\\Program Files\\Tool Suite", true},                 // a shortcut target's folder
        {"e", false}, {"Pro", false}, {"Files", false}, {"Program", false}, {"C:", false},
        {"C:\\Program Files", false}, {"ool S", false}, {"Tool Sui", false}, {"", false}, {"    ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NameOccursInTerm(c.name, term, own), c.inside) << c.name;
    // Word boundaries: any character but a letter or digit; letters of other scripts are letters.
    EXPECT_TRUE(NameOccursInTerm("acme", "x_acme_1", 0));
    EXPECT_TRUE(NameOccursInTerm("acme", "x-acme-1", 0));
    EXPECT_FALSE(NameOccursInTerm("acme", "x-acme1", 0));
    EXPECT_FALSE(NameOccursInTerm("acme", "\xC3\xA9" "acme", 0));
    EXPECT_TRUE(NameOccursInTerm("acme", "acme", 0));
}

// The examples the scans were specified with stay findings under the rules.
TEST(SearchTermRules, KnownExamplesStayFindings) {
    EXPECT_TRUE(FolderMatches(Terms({"acme"}), "C:\\Program Files\\Acme Tools"));          // folder by a term in its name
    EXPECT_TRUE(FolderMatches(Terms({"acme"}), "C:\\Program Files\\Acme"));                // a root found by its name
    EXPECT_TRUE(FileMatches(Terms({"readme"}), "C:\\x\\readme.txt"));
    EXPECT_TRUE(FileMatches(Terms({"C:\\Program Files\\Tool Suite"}), "C:\\x\\tool"));     // a name inside the term
    EXPECT_TRUE(ShortcutTargetMatches(Terms({"acme"}), "C:\\Program Files\\Acme\\run.exe"));
    EXPECT_TRUE(RegKeyMatches(Terms({"acme"}), "Software\\Acme Labs"));
    EXPECT_FALSE(RegKeyMatches(Terms({"acme"}), "Software\\Acme Labs\\Tool"));
    EXPECT_TRUE(RegKeyMatches(Terms({"acme"}), "Software\\Vendor:Acme"));
    EXPECT_TRUE(RegValueMatches(Terms({"acme"}), "AcmeUpdater"));
    EXPECT_TRUE(RegValueMatches(Terms({"acme"}), "C:\\Program Files\\Acme\\a.dll"));
    // The terms a program's entry yields keep matching: its key name, folder, names and digits.
    const MatchTerms terms = Terms({"{12345678-ABCD-1234-ABCD-1234567890AB}", "C:\\Program Files\\Acme",
                                    "Acme Uninstaller", "Acme er", "12345678ABCD1234ABCD1234567890AB"});
    EXPECT_EQ(terms.size(), 5u);
    EXPECT_TRUE(RegKeyMatches(terms, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{12345678-ABCD-1234-ABCD-1234567890AB}"));
    EXPECT_TRUE(FileMatches(terms, "C:\\Users\\Ann\\AppData\\Roaming\\Acme Uninstaller.log"));
}
