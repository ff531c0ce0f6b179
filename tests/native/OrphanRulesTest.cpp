/*
 * Checks the rules that decide whether a folder or a reference was left behind by a program that
 * is gone. Both kinds are judged against the same LivingPrograms from Machine: names, makers and
 * paths still in use. JudgeDataPlace weighs a folder's path, name, age and flags, and its verdict
 * is never certain; JudgeReference weighs the files something names, and in these cases an orphan
 * is also certain. SuggestedProgramName takes no living programs, just a path and the list of data
 * places.
 */
#include <gtest/gtest.h>

#include "discovery/OrphanRules.h"

using namespace quelmar;

namespace {

LivingPrograms Machine() {
    LivingPrograms living;
    // The version and "(x64)" are there on purpose: a folder called plain "Harbor Tycoon", or just
    // "Harbor", must still be claimed by this entry.
    living.Names = {"Harbor Tycoon 1.4 (x64)", "Acme Notes", "Internet Explorer"};
    living.Makers = {"Acme Software, Inc.", "Brightwave"};
    // Pixel Forge appears in no name or maker, so its folder can be claimed through this path
    // alone.
    living.Paths = {"C:\\Program Files\\Harbor", "C:\\Tools\\sync\\agent.exe",
                    "C:\\Users\\Ann\\AppData\\Local\\Pixel Forge\\forge.exe"};
    return living;
}

// The default of 90 days is old enough to count as abandoned, while the row with 7 days is not.
// The flags keep their defaults, so a test sets just the one it is about.
DataPlaceCandidate Place(const char* path, const char* name, int days = 90) {
    DataPlaceCandidate c;
    c.Path = path;
    c.Name = name;
    c.DaysSinceTouched = days;
    return c;
}

}  // namespace

TEST(OrphanRules, AFolderIsALikelyLeftoverOnlyWhenNothingAliveClaimsIt) {
    const LivingPrograms living = Machine();
    // Nothing alive claims the names of these three folders, and all are 90 days old. Each one's
    // flag is therefore what turns the verdict to false; without it the folder would be judged
    // like Gone Writer.
    DataPlaceCandidate documents = Place("C:\\Users\\Ann\\Documents\\My Games\\Old Game", "Old Game");
    documents.UserData = true;
    DataPlaceCandidate system = Place("C:\\ProgramData\\Microsoft\\Old Thing", "Old Thing");
    system.SystemPlace = true;
    DataPlaceCandidate holdsExe = Place("C:\\ProgramData\\Renamed", "Renamed");
    holdsExe.HoldsLivingExecutable = true;
    const struct {
        const char* what;
        DataPlaceCandidate candidate;
        bool orphan;
    } cases[] = {
        {"a removed program's data, untouched for 90 days", Place("C:\\ProgramData\\Gone Writer", "Gone Writer"), true},
        {"the installed program's name without its version", Place("C:\\ProgramData\\Harbor Tycoon", "Harbor Tycoon"), false},
        {"a shorter form of an installed program's name", Place("C:\\Users\\Ann\\AppData\\Roaming\\Harbor", "Harbor"), false},
        {"the name run together", Place("C:\\Users\\Ann\\AppData\\Roaming\\AcmeNotes", "AcmeNotes"), false},
        {"its maker without the legal form", Place("C:\\ProgramData\\Acme Software", "Acme Software"), false},
        {"a generic word inside an installed program's name", Place("C:\\ProgramData\\Internet", "Internet"), false},
        {"a running program's folder under another name", Place("C:\\Users\\Ann\\AppData\\Local\\Pixel Forge", "Pixel Forge"), false},
        {"a folder holding an installed program's folder", Place("C:\\Program Files", "Program Files"), false},
        {"an executable of an installed program inside", holdsExe, false},
        {"changed last week", Place("C:\\ProgramData\\Gone Writer", "Gone Writer", 7), false},
        {"the user's game saves", documents, false},
        {"Windows' own", system, false},
        {"a two-letter name is not taken for a match", Place("C:\\ProgramData\\QX", "QX"), true},
    };
    // Why must be filled for both outcomes, so a folder that is kept also comes with its reason.
    for (const auto& c : cases) {
        const OrphanVerdict v = JudgeDataPlace(c.candidate, living);
        EXPECT_EQ(v.Orphan, c.orphan) << c.what << ": " << v.Why;
        EXPECT_FALSE(v.Certain) << c.what << ": a folder is never certain by itself";
        EXPECT_FALSE(v.Why.empty()) << c.what;
    }
}

TEST(OrphanRules, AReferenceIsCertainOnlyWhenEverythingItNamesIsGoneFromAPresentLocalDrive) {
    const LivingPrograms living = Machine();
    // After the path come whether its local drive is present and whether the file exists. A
    // missing file on an absent drive, as in removable, proves nothing, since the drive may come
    // back.
    const NamedTarget gone{"C:\\Program Files\\Gone Writer\\writer.exe", true, false};
    const NamedTarget here{"C:\\Windows\\notepad.exe", true, true};
    const NamedTarget removable{"E:\\Apps\\tool.exe", false, false};
    const NamedTarget insideLiving{"C:\\Program Files\\Harbor\\missing.dll", true, false};
    const struct {
        const char* what;
        std::vector<NamedTarget> targets;
        bool orphan;
    } cases[] = {
        {"a shortcut whose target is gone", {gone}, true},
        {"a command naming a program that exists", {here}, false},
        {"one of two named files still exists", {gone, here}, false},
        {"a target on a drive that is not there", {removable}, false},
        {"a missing file inside an installed program's folder", {insideLiving}, false},
        {"naming nothing", {}, false},
    };
    for (const auto& c : cases) {
        const OrphanVerdict v = JudgeReference(c.targets, living);
        EXPECT_EQ(v.Orphan, c.orphan) << c.what << ": " << v.Why;
        // One expected value serves both fields: a reference is either an orphan and certain, or
        // neither. An empty target list must give neither, although no named file exists in it.
        EXPECT_EQ(v.Certain, c.orphan) << c.what;
    }
    EXPECT_EQ(JudgeReference({gone}, living).Why, "names C:\\Program Files\\Gone Writer\\writer.exe, which no longer exists");
}

TEST(OrphanRules, TheSuggestedProgramIsTheFolderInADataPlaceElseTheFileName) {
    // Below one of these places the first folder names the program, so "bin" and "writer.exe" are
    // passed over. Elsewhere the file name without its extension is used, and a path equal to a
    // place gives its own last part. Places match without regard to case.
    const std::vector<std::string> places = {"C:\\Program Files", "C:\\ProgramData", "C:\\Users\\Ann\\AppData\\Roaming"};
    EXPECT_EQ(SuggestedProgramName("C:\\Program Files\\Gone Writer\\bin\\writer.exe", places), "Gone Writer");
    EXPECT_EQ(SuggestedProgramName("c:\\programdata\\Gone Writer", places), "Gone Writer");
    EXPECT_EQ(SuggestedProgramName("D:\\Portable\\writer.exe", places), "writer");
    EXPECT_EQ(SuggestedProgramName("C:\\Program Files", places), "Program Files");
}
