// Why a candidate is the program's: its own folder, its whole name where programs keep their data,
// or only a term in its name. The decoys are the cases where a name match alone took what belonged
// to Windows or to another program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/FindingEvidence.h"

using namespace quelmar;

namespace {

// The folders below which a program's whole name carries weight. NamesOfProgram gets the same
// list, which keeps "Program Files" itself from being taken for a maker.
const std::vector<std::string> kDataPlaces = {
    "C:\\Program Files", "C:\\Program Files (x86)", "C:\\ProgramData", "C:\\Users\\me\\AppData\\Roaming",
    "C:\\Users\\me\\AppData\\Local", "C:\\Users\\me\\AppData\\LocalLow",
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"};

}  // namespace

// Version numbers, the words "version" and "v", and architecture marks are dropped from the end,
// several if need be: "Acme Tool 2.1.3 (x64)" loses both. Other brackets such as "(Beta)" belong
// to the name. "2048" stays, since nothing would be left without it.
TEST(FindingEvidence, NamesWithoutVersionsAndMakersWithoutLegalForms) {
    const struct {
        const char* in;
        const char* out;
    } names[] = {
        {"Acme Tool 2.1.3 (x64)", "Acme Tool"},   {"Acme Tool version 6.2.1", "Acme Tool"},
        {"7-Zip 23.01 (x64)", "7-Zip"},           {"Acme v2", "Acme"},
        {"Acme Tool - 1.0", "Acme Tool"},         {"Acme Tool [64-bit]", "Acme Tool"},
        {"Acme Tool", "Acme Tool"},               {"2048", "2048"},
        {"  Acme Tool (Beta)  ", "Acme Tool (Beta)"},
    };
    for (const auto& c : names) EXPECT_EQ(NameWithoutVersion(c.in), c.out) << c.in;
    // Legal forms go one after another, so "Acme Co., Ltd." loses two. "Software" is not a legal
    // form, and "Inc" alone is kept so that the result is not empty.
    const struct {
        const char* in;
        const char* out;
    } makers[] = {
        {"Acme Software, Inc.", "Acme Software"}, {"Zeta Soft GmbH", "Zeta Soft"}, {"Acme Co., Ltd.", "Acme"},
        {"Brightwave Software", "Brightwave Software"}, {"Inc", "Inc"},
    };
    for (const auto& c : makers) EXPECT_EQ(MakerWithoutLegalForm(c.in), c.out) << c.in;

    // Generic names are everyday words that unrelated programs share, so a match on one proves
    // little. Case does not matter, nor does a number behind the word, as in "Update 2".
    for (const char* generic : {"Internet", "Media Player", "Update 2", "notes", "Backup Agent"})
        EXPECT_TRUE(IsGenericName(generic)) << generic;
    // One distinctive word is enough: "Acme Notes" is not generic although "Notes" is.
    for (const char* own : {"Internet Explorer", "Acme Notes", "Harbor", "Qmseq"}) EXPECT_FALSE(IsGenericName(own)) << own;
}

TEST(FindingEvidence, TheProgramsNamesComeFromItsEntryAndItsOwnFolder) {
    // The names come in order: the entry's name, the same without its version, then the install
    // folder's last part. The folder above it, "Acme", also counts as a maker; here it equals the
    // publisher without its legal form and is listed once. The closing backslash must not yield an
    // empty name.
    const ProgramNames notes = NamesOfProgram("Acme Notes 3.2", "Acme, Inc.", "C:\\Program Files\\Acme\\Notes\\", kDataPlaces);
    EXPECT_EQ(notes.Names, (std::vector<std::string>{"Acme Notes 3.2", "Acme Notes", "Notes"}));
    EXPECT_EQ(notes.Makers, (std::vector<std::string>{"Acme, Inc.", "Acme"}));
    // A folder directly in Program Files has no maker folder above it.
    const ProgramNames tool = NamesOfProgram("Qmseq Tool", "", "C:\\Program Files\\Qmseq", kDataPlaces);
    // "Qmseq Tool" has no version to drop, so it is not listed twice.
    EXPECT_EQ(tool.Names, (std::vector<std::string>{"Qmseq Tool", "Qmseq"}));
    // An empty publisher must add no maker, because an empty name would be compared with folder
    // and key names later.
    EXPECT_TRUE(tool.Makers.empty());
}

// The decoys: what only shares a word with the program stays weak, whatever the word.
TEST(FindingEvidence, FoldersAreTheProgramsOnlyByItsFolderOrItsWholeName) {
    // This program has a generic name and no install folder, so its maker's folder is the one
    // place in the table where a folder of that name is accepted.
    const ProgramNames internet = NamesOfProgram("Internet", "Acme", "", kDataPlaces);
    const ProgramNames player = NamesOfProgram("Player", "Acme", "", kDataPlaces);
    // The install folder adds no better name, as its last part is "Notes" again. That is why
    // AppData\Local\Notes stays weak while AppData\Roaming\Acme\Notes is Named.
    const ProgramNames notes = NamesOfProgram("Notes", "Acme", "C:\\Program Files\\Acme\\Notes", kDataPlaces);
    // The publisher is "Cobalt Systems" but the folder on disk is "Cobalt". The maker "Cobalt"
    // comes from the install path, and without it C:\ProgramData\Cobalt\Backup Agent would not be
    // recognised.
    const ProgramNames agent =
        NamesOfProgram("Cobalt Backup Agent", "Cobalt Systems", "C:\\Program Files\\Cobalt\\Backup Agent", kDataPlaces);
    // "Harbor" is not generic, so a folder with exactly that name directly in a data place is
    // enough without a maker.
    const ProgramNames harbor = NamesOfProgram("Harbor", "Acme", "C:\\Program Files\\Harbor", kDataPlaces);
    // A maker's folder given as InstallLocation is not the program's own: the caller passes only
    // the uninstaller's own subfolder.
    const ProgramNames updater = NamesOfProgram("Brightwave Updater", "Brightwave Software",
                                                "C:\\Program Files\\Brightwave Software\\Updater", kDataPlaces);
    // A row holds the program, its own install folder, the candidate path, the search term that
    // found it, and the expected level and reason. A null reason is not compared. Several rows
    // differ from a Named one in a single respect, so they show which condition fails when a rule
    // changes.
    const struct {
        const ProgramNames* program;
        const char* owned;
        const char* path;
        const char* term;
        Confidence level;
        const char* why;
    } cases[] = {
        {&internet, "", "C:\\Program Files\\Internet Explorer", "Internet", Confidence::Weak, "name contains 'Internet'"},
        {&internet, "", "C:\\Program Files\\Internet", "Internet", Confidence::Weak, nullptr},
        {&internet, "", "C:\\Program Files\\Acme\\Internet", "Internet", Confidence::Named,
         "named like the program under its maker's folder"},
        {&player, "", "C:\\Program Files\\Windows Media Player", "Player", Confidence::Weak, nullptr},
        {&notes, "C:\\Program Files\\Acme\\Notes", "C:\\Program Files\\Acme\\Notes\\notes.exe", "Notes",
         Confidence::Owned, "inside its install folder"},
        {&notes, "C:\\Program Files\\Acme\\Notes", "C:\\Users\\me\\AppData\\Roaming\\Zeta Soft\\Notes", "Notes",
         Confidence::Weak, nullptr},
        {&notes, "C:\\Program Files\\Acme\\Notes", "C:\\Users\\me\\AppData\\Local\\Notes", "Notes", Confidence::Weak,
         nullptr},
        {&notes, "C:\\Program Files\\Acme\\Notes", "C:\\Users\\me\\AppData\\Roaming\\Acme\\Notes", "Notes",
         Confidence::Named, nullptr},
        // A folder whose name only begins like the owned one is not inside it.
        {&notes, "C:\\Program Files\\Acme\\Notes", "C:\\Program Files\\Acme\\Notes Sync", "Notes", Confidence::Weak,
         nullptr},
        {&agent, "C:\\Program Files\\Cobalt\\Backup Agent", "C:\\Program Files\\Other Vendor\\Backup Agent",
         "Backup Agent", Confidence::Weak, nullptr},
        {&agent, "C:\\Program Files\\Cobalt\\Backup Agent", "C:\\ProgramData\\Cobalt\\Backup Agent", "Backup Agent",
         Confidence::Named, nullptr},
        {&harbor, "C:\\Program Files\\Harbor", "C:\\Users\\me\\Saved Games\\Harbor Tycoon", "Harbor", Confidence::Weak,
         nullptr},
        {&harbor, "C:\\Program Files\\Harbor", "C:\\Users\\me\\AppData\\Local\\Harbor", "Harbor", Confidence::Named,
         "named like the program"},
        {&updater, "C:\\Program Files\\Brightwave Software\\Updater", "C:\\Users\\me\\AppData\\Roaming\\Brightwave Software",
         "Brightwave", Confidence::Weak, nullptr},
        {&updater, "C:\\Program Files\\Brightwave Software\\Updater", "C:\\Program Files\\Brightwave Software\\Studio",
         "Brightwave", Confidence::Weak, nullptr},
        {&updater, "C:\\Program Files\\Brightwave Software\\Updater",
         "C:\\Users\\me\\AppData\\Roaming\\Brightwave Software\\Updater", "Updater", Confidence::Named, nullptr},
    };
    for (const auto& c : cases) {
        // Being inside the owned folder settles the matter at once. Otherwise the last part of the
        // path must equal a whole name, and its parent must be a maker's folder or, for a name
        // that is not generic, a data place. The maker's own folder, Roaming\Brightwave Software,
        // stays weak because other programs of that maker may use it; its subfolder Updater is
        // Named.
        const Evidence e = PathEvidence(c.path, c.term, *c.program, c.owned, kDataPlaces);
        EXPECT_EQ(e.Level, c.level) << c.path << ": " << e.Why;
        if (c.why) EXPECT_EQ(e.Why, c.why) << c.path;
    }
}

// A key counts when its last part is a whole name and it sits under the maker's key, or directly
// under Software if the name is not generic. KeyEvidence gets no install folder, so these rows
// expect nothing above Named.
TEST(FindingEvidence, KeysAreTheProgramsOnlyByTheirWholeNameUnderSoftwareOrItsMaker) {
    const ProgramNames internet = NamesOfProgram("Internet", "Acme", "", kDataPlaces);
    const ProgramNames notes = NamesOfProgram("Notes", "Acme", "C:\\Program Files\\Acme\\Notes", kDataPlaces);
    // The key "Software\Harbor" matches through the name without its version, as the entry itself
    // says "Harbor 2.0".
    const ProgramNames harbor = NamesOfProgram("Harbor 2.0", "Acme", "C:\\Program Files\\Harbor", kDataPlaces);
    // Wow6432Node, where 64-bit Windows keeps the keys of 32-bit programs, is skipped when the
    // parent is judged. Backslashes around the path are ignored. "Software\Policies\Harbor" has
    // the right name but a parent that is neither Software nor the maker, and "Software\Acme" is
    // the maker's key, not the program's.
    const struct {
        const ProgramNames* program;
        const char* key;
        Confidence level;
    } cases[] = {
        {&internet, "Software\\Microsoft\\Internet Explorer", Confidence::Weak},
        {&internet, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", Confidence::Weak},
        {&internet, "Software\\Internet", Confidence::Weak},
        {&internet, "Software\\Acme\\Internet", Confidence::Named},
        {&internet, "Software\\Classes\\InternetExplorer.Application", Confidence::Weak},
        {&notes, "Software\\Wow6432Node\\Acme\\Notes", Confidence::Named},
        {&notes, "Software\\Zeta Soft\\Notes", Confidence::Weak},
        {&harbor, "\\Software\\Harbor\\", Confidence::Named},
        {&harbor, "Software\\Acme", Confidence::Weak},
        {&harbor, "Software\\Harbor Tycoon", Confidence::Weak},
        {&harbor, "Software\\Policies\\Harbor", Confidence::Weak},
    };
    // The term is a dummy on purpose: the level must not depend on it. It shows up in the reason
    // for a weak match, which the next check covers.
    for (const auto& c : cases)
        EXPECT_EQ(KeyEvidence(c.key, "term", *c.program).Level, c.level) << c.key;
    EXPECT_EQ(KeyEvidence("Software\\Classes\\Harbor.File", "Harbor", harbor).Why, "name contains 'Harbor'");
    // The text shown is not the enumerator's name: Owned reads as "certain".
    EXPECT_STREQ(ConfidenceText(Confidence::Owned), "certain");
    EXPECT_STREQ(ConfidenceText(Confidence::Weak), "weak");
}

// Shortcuts and values are the program's by what they lead to or name, never by their own name.
TEST(FindingEvidence, ShortcutsAndValuesByWhatTheyName) {
    // The install folder is all that can lift a shortcut or a value above Weak in this test.
    const char* owned = "C:\\Program Files\\Acme\\Notes";
    EXPECT_EQ(ShortcutEvidence("C:\\Program Files\\Acme\\Notes\\notes.exe", "Notes", owned).Level, Confidence::Owned);
    // The reason names the target's file without its path.
    EXPECT_EQ(ShortcutEvidence("C:\\Program Files\\Acme\\Notes\\notes.exe", "Notes", owned).Why,
              "leads to notes.exe in its install folder");
    // The target's folder has exactly the term as its name, and still the result is weak because
    // it lies outside the install folder.
    EXPECT_EQ(ShortcutEvidence("C:\\Program Files\\Zeta\\Sync Agent\\agent.exe", "Sync Agent", owned).Level,
              Confidence::Weak);
    EXPECT_EQ(ShortcutEvidence("", "Notes", owned).Level, Confidence::Weak);
    // With no install folder known, nothing can be inside it. Treated as a plain prefix, the empty
    // text would match every path.
    EXPECT_EQ(ShortcutEvidence("C:\\Program Files\\Acme\\Notes\\notes.exe", "Notes", "").Level, Confidence::Weak);

    // Both the value's name and its data are searched for a path into the install folder, since
    // some registry values carry the path in their name. Quotes, arguments and a suffix such as
    // ".FriendlyAppName" must not hide it. "Notes Sync" shares the beginning of the folder's name
    // but not the path boundary. Weak is the floor: "InternetEncoding" does not even contain the
    // term.
    const struct {
        const char* name;
        const char* data;
        Confidence level;
    } values[] = {
        {"Acme Notes", "\"C:\\Program Files\\Acme\\Notes\\notes.exe\" /tray", Confidence::Owned},
        {"Acme Notes", "C:\\Program Files\\Acme\\Notes\\notes.exe -min", Confidence::Owned},
        {"C:\\Program Files\\Acme\\Notes\\core.dll", "1", Confidence::Owned},
        {"C:\\Program Files\\Acme\\Notes\\notes.exe.FriendlyAppName", "Acme Notes", Confidence::Owned},
        {"Notes", "\"C:\\Program Files\\Acme\\Notes Sync\\sync.exe\"", Confidence::Weak},
        {"InternetEncoding", "65001", Confidence::Weak},
        {"C:\\Program Files\\Other\\notes.dll", "2", Confidence::Weak},
    };
    for (const auto& v : values) EXPECT_EQ(ValueEvidence(v.name, v.data, "Notes", owned).Level, v.level) << v.name;
}
