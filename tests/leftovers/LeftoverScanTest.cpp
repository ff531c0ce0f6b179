// Leftovers of programs already gone, on a decoy machine of installed, running and removed
// programs: the scan finds what the removed ones left and nothing else, and the cleanup's backup
// puts everything back.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "engine/BackupRestore.h"
#include "engine/FindingJudge.h"
#include "engine/LeftoverCleanup.h"
#include "engine/LeftoverScan.h"
#include "inventory/ProgramEntries.h"
#include "support/MachineSnapshot.h"
#include "support/RecordingView.h"
#include "support/RunningProgram.h"
#include "support/Shortcuts.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

const std::string kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
// In this key the value names are made of a program's path and a suffix such as
// `.FriendlyAppName`, so a leftover here is a single value and not a key.
const std::string kMuiCache = "Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache";

// The records are read anew at each call, so entries seeded just before are seen. `cancel` stays
// false and the scan runs to its end.
std::vector<LeftoverFinding> Scan(int minimumAgeDays) {
    const std::atomic<bool> cancel{false};
    return ScanForLeftovers(PrepareLeftoverScan(ReadProgramRecords(), minimumAgeDays), ProtectedPlaces::Current(),
                            UserDocumentFolders::Current(), cancel);
}

// Create also opens a key that exists already, and an empty name writes the key's default value. A
// failed ASSERT leaves this helper alone; the caller carries on.
void WriteValue(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
    RegKey k;
    ASSERT_EQ(k.Create(root, key), ERROR_SUCCESS) << key;
    k.WriteString(name, value);
}

// A key that cannot be opened is passed over in silence, because a cleanup under test may have
// removed it already. The right to set values is enough to delete one.
void DeleteValue(HKEY root, const std::string& key, const std::string& name) {
    RegKey k;
    if (k.Open(root, key, KEY_SET_VALUE) == ERROR_SUCCESS) k.DeleteValue(name);
}

// Every file and folder of the tree, and the tree itself, changed `days` ago.
void Age(const std::string& folder, int days) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // File times count steps of 100 ns, 10,000,000 to the second, so 90 days are 90 * 86400 *
    // 10,000,000 = 77,760,000,000,000 steps. The days are widened to 64 bits first, since the
    // product does not fit in 32.
    const uint64_t ticks = ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime) - uint64_t(days) * 86400 * 10000000;
    // The 64-bit count is split again: the cast keeps the low half, the shift brings down the high
    // half.
    const FILETIME then{DWORD(ticks), DWORD(ticks >> 32)};
    const auto stamp = [&](const std::string& path, bool directory) {
        // Windows opens a folder this way only with FILE_FLAG_BACKUP_SEMANTICS. The right to write
        // attributes is enough for SetFileTime, and the wide sharing lets files open that are in
        // use, such as a running program's.
        HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, directory ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
        // An item that cannot be opened keeps its old times without any message.
        if (h == INVALID_HANDLE_VALUE) return;
        SetFileTime(h, &then, &then, &then);
        CloseHandle(h);
    };
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            // Without this skip the recursion would enter the same folder again and climb into its
            // parent.
            if (name == "." || name == "..") continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Age(folder + "\\" + name, days);
            else stamp(folder + "\\" + name, false);
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    // The folder is stamped after its contents, so nothing done inside it can renew its time
    // afterwards.
    stamp(folder, true);
}

// The decoy machine: an installed program, one that keeps its data under another name (its key
// names the folder), a portable program running from ProgramData, the user's documents and game
// saves named like a removed program, and what two removed programs left: folders, a key, a
// shortcut, a file type, App Paths, Run and MUICache values, an Uninstall entry, and a folder in
// an installed program's maker folder.
class Decoy {
public:
    // Members are built in the order of their declaration and not of this list: tag_, folders_,
    // the two test programs, then gone. The body may therefore use all of them.
    explicit Decoy(const TempFolder& temp)
        : tag_(UniqueName("Qlf")),
          installed("Qlfi", temp / "i.txt"),
          renamed("Qlfd", temp / "d.txt"),
          gone(tag_ + "Gone") {
        const std::string pf = ProgramFilesFolder(), appData = SpecialFolderPath(CSIDL_APPDATA),
                          local = SpecialFolderPath(CSIDL_LOCAL_APPDATA), common = SpecialFolderPath(CSIDL_COMMON_APPDATA),
                          documents = SpecialFolderPath(CSIDL_PERSONAL);
        // The folder's name shares nothing with the program `renamed`; the DataPath value written
        // below is what ties the two together.
        renamedData = Folder(local + "\\" + tag_ + "Cache");
        WriteFileText(renamedData + "\\cache.dat", "x");
        WriteValue(HKEY_CURRENT_USER, "Software\\" + renamed.Name, "DataPath", renamedData);
        // No registry value is written for this program, so the scan can know it by its running
        // process.
        portable = Folder(common + "\\" + tag_ + "Portable");
        CopyFileA((ProgramFolder() + "fixture_child.exe").c_str(), (portable + "\\portable.exe").c_str(), FALSE);
        // These folders bear the removed program's exact name, so it is their place that has to
        // protect them. The last one lies beside the documents folder: ExtractFilePath cuts the
        // last part of the path and keeps the backslash before it.
        for (const std::string& saves : {documents + "\\" + gone, documents + "\\My Games\\" + gone,
                                         ExtractFilePath(ExcludeTrailingBackslash(documents)) + "Saved Games\\" + gone})
            WriteFileText(Folder(saves) + "\\save.dat", "x");

        goneFolder = Folder(pf + "\\" + gone);
        WriteFileText(goneFolder + "\\data.txt", "x");
        goneData = Folder(appData + "\\" + gone);
        WriteFileText(goneData + "\\settings.ini", "x");
        makerFolder = pf + "\\" + installedMaker();
        // The second removed program: its folder has a name of its own but lies in the folder of a
        // maker whose other program is still installed.
        goneInMaker = Folder(makerFolder + "\\" + tag_ + "Older");
        WriteFileText(goneInMaker + "\\old.txt", "x");
        // What the maker's programs share, under a generic name.
        makerShared = makerFolder + "\\Shared";
        // This folder is not made through Folder, so it is not in folders_; the destructor removes
        // it together with makerFolder.
        WriteFileText(makerShared + "\\common.dat", "x");
        const std::string exe = goneFolder + "\\gone.exe";
        shortcut = SpecialFolderPath(CSIDL_PROGRAMS) + "\\" + gone + ".lnk";
        // The target exists while the shortcut is made and is deleted right after, which leaves a
        // shortcut that leads nowhere.
        WriteFileText(exe, "x");
        MakeShortcut(shortcut, exe);
        DeleteFileA(exe.c_str());
        // This value holds no path, so the key can be tied to the removed program by its name
        // alone.
        WriteValue(HKEY_CURRENT_USER, "Software\\" + gone, "Level", "1");
        WriteValue(HKEY_CURRENT_USER, "Software\\Classes\\" + gone + ".Document\\shell\\open\\command", "",
                   "\"" + exe + "\" \"%1\"");
        // The empty value name stands for the key's default value, where App Paths keeps the
        // program's path.
        WriteValue(HKEY_CURRENT_USER, kAppPaths + "\\" + gone + ".exe", "", exe);
        WriteValue(HKEY_CURRENT_USER, kRunKey, gone, "\"" + exe + "\" /tray");
        WriteValue(HKEY_CURRENT_USER, kMuiCache, exe + ".FriendlyAppName", "Gone");
        entry = std::string(kUninstallKey) + "\\" + gone;
        WriteValue(HKEY_LOCAL_MACHINE, entry, "DisplayName", gone);
        // Neither the `bin` folder nor an uninstaller in it is created, so the entry points at
        // nothing that exists.
        WriteValue(HKEY_LOCAL_MACHINE, entry, "InstallLocation", goneFolder + "\\bin");
        WriteValue(HKEY_LOCAL_MACHINE, entry, "UninstallString", "\"" + goneFolder + "\\bin\\unins000.exe\"");
    }
    ~Decoy() {
        // The last folder made goes first, so a folder created inside an earlier one is gone
        // before its parent.
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) RemoveMadeTree(*it);
        // The maker's folder is missing from folders_ and has to be removed by itself, after
        // goneInMaker.
        RemoveMadeTree(makerFolder);
        DeleteFileA(shortcut.c_str());
        for (const std::string& key : {"Software\\" + gone, "Software\\Classes\\" + gone + ".Document",
                                       kAppPaths + "\\" + gone + ".exe"})
            DeleteTree(HKEY_CURRENT_USER, key);
        DeleteTree(HKEY_LOCAL_MACHINE, entry);
        // Run and the MUICache are shared by all programs, so a single value is taken out of each
        // and the key stays.
        DeleteValue(HKEY_CURRENT_USER, kRunKey, gone);
        DeleteValue(HKEY_CURRENT_USER, kMuiCache, goneFolder + "\\gone.exe.FriendlyAppName");
    }

    std::string installedMaker() const { return installed.Name + " Makers"; }

    // The removed programs' leftovers as the findings and the snapshot spell them; `withFreshKey`:
    // also their key, whose change time a test cannot set back.
    struct Leftover {
        // Finding is the text the scan reports, Item the spelling in the machine snapshot. For
        // files and folders both are the path; for the registry they differ.
        std::string Finding, Item;
    };
    std::vector<Leftover> Leftovers(bool withFreshKey) const {
        // A registry value name may contain backslashes, so a whole path can stand after the key
        // in the finding's text.
        const std::string exeName = goneFolder + "\\gone.exe.FriendlyAppName";
        std::vector<Leftover> all = {
            {goneFolder, goneFolder},
            {goneData, goneData},
            {goneInMaker, goneInMaker},
            {shortcut, shortcut},
            {"HKEY_CURRENT_USER\\Software\\Classes\\" + gone + ".Document",
             KeyItem(HKEY_CURRENT_USER, "Software\\Classes\\" + gone + ".Document")},
            {"HKEY_CURRENT_USER\\" + kAppPaths + "\\" + gone + ".exe", KeyItem(HKEY_CURRENT_USER, kAppPaths + "\\" + gone + ".exe")},
            {"HKEY_CURRENT_USER\\" + std::string(kRunKey) + "\\" + gone, ValueItem(HKEY_CURRENT_USER, kRunKey, gone)},
            {"HKEY_CURRENT_USER\\" + kMuiCache + "\\" + exeName, ValueItem(HKEY_CURRENT_USER, kMuiCache, exeName)},
            {"HKEY_LOCAL_MACHINE\\" + entry, KeyItem(HKEY_LOCAL_MACHINE, entry)}};
        // The shortcut and the other registry leftovers are just as fresh, yet they are expected
        // at any age limit; this key is expected with a limit of 0 alone.
        if (withFreshKey) all.push_back({"HKEY_CURRENT_USER\\Software\\" + gone, KeyItem(HKEY_CURRENT_USER, "Software\\" + gone)});
        return all;
    }

    const std::string& Tag() const { return tag_; }

private:
    // Writing a file creates the folders on its path, so a file made and deleted at once leaves
    // the empty folder. The path is noted for the destructor and returned, so the call can stand
    // inside an assignment.
    std::string Folder(const std::string& path) {
        WriteFileText(path + "\\x.tmp", "");
        DeleteFileA((path + "\\x.tmp").c_str());
        folders_.push_back(path);
        return path;
    }

    // Both private members must stay declared before the public ones: gone is built from tag_, and
    // an earlier place in the class means earlier construction.
    std::string tag_;
    std::vector<std::string> folders_;

public:
    TestProgram installed, renamed;
    std::string gone, goneFolder, goneData, makerFolder, goneInMaker, shortcut, entry, renamedData, portable, makerShared;
};

// A real machine may have leftovers of its own, so the findings are cut down to those that carry
// the decoy's tag. Case is ignored, as Windows ignores it in paths and key names.
std::set<std::string> TextsWith(const std::vector<LeftoverFinding>& findings, const std::string& tag) {
    std::set<std::string> texts;
    for (const LeftoverFinding& f : findings)
        if (AsciiLowerCase(f.Text).find(AsciiLowerCase(tag)) != std::string::npos) texts.insert(f.Text);
    return texts;
}

// One line for each finding, shown when the comparison fails.
std::string Listing(const std::vector<LeftoverFinding>& findings) {
    std::string text;
    for (const LeftoverFinding& f : findings)
        text += "  " + f.Program + " | " + f.Text + " | " + (f.Certain ? "certain" : "likely") + " | " + f.Why + "\n";
    return text;
}

}  // namespace

TEST(LeftoverScan, FindsWhatRemovedProgramsLeftAndNothingOfInstalledOrRunningProgramsOrTheUser) {
    TempFolder temp("leftovers");
    Decoy m(temp);
    // Declared after the decoy, it is destroyed before it, so the program is let go before the
    // decoy removes the folder it runs from.
    const RunningProgram portable(m.portable + "\\portable.exe");
    // If the program were not running, sparing its folder would prove nothing.
    ASSERT_TRUE(portable.Running());
    // The folders of living programs are aged like the abandoned ones, so a finding cannot be
    // missing merely because its folder is fresh.
    for (const std::string& folder : {m.goneFolder, m.goneData, m.goneInMaker, m.renamedData, m.portable, m.makerShared})
        Age(folder, 90);

    // With 0 fresh things count as well; with the default limit the folders pass because they were
    // set back 90 days.
    for (const int age : {0, kDefaultOrphanAgeDays}) {
        SCOPED_TRACE("at least " + std::to_string(age) + " days untouched");
        const std::vector<LeftoverFinding> found = Scan(age);
        std::set<std::string> want;
        for (const auto& leftover : m.Leftovers(age == 0)) want.insert(leftover.Finding);
        // The sets must be equal, so a missed leftover fails as much as an extra finding. The
        // user's saves carry the tag too and would show up here as extras.
        EXPECT_EQ(TextsWith(found, m.Tag()), want) << Listing(found);
        // Nothing of the installed programs, the running one or the user, nor the maker's folder itself.
        const std::vector<std::string> alive = {m.installed.Folder, m.installed.AppData, m.installed.Shortcut,
                                                "HKEY_CURRENT_USER\\Software\\" + m.installed.Name,
                                                "HKEY_LOCAL_MACHINE\\Software\\" + m.installed.Name,
                                                "HKEY_LOCAL_MACHINE\\" + m.installed.EntryPath,
                                                m.renamed.Folder, m.renamedData, m.portable, m.makerShared,
                                                SpecialFolderPath(CSIDL_PERSONAL)};
        // All findings are checked here, not just the tagged ones, because the installed programs
        // and the maker's shared folder do not carry the tag.
        for (const LeftoverFinding& f : found) {
            // The added backslash limits the match to what lies inside the place, so a neighbour
            // whose name merely begins the same way is not taken for part of it.
            for (const std::string& place : alive)
                EXPECT_FALSE(AsciiSameText(f.Text, place) || AsciiStartsWithText(f.Text, place + "\\"))
                    << f.Text << " belongs to the living: " << f.Why;
            // The maker's folder is compared for equality alone, since goneInMaker inside it is a
            // proper finding.
            EXPECT_FALSE(AsciiSameText(f.Text, m.makerFolder)) << "the installed program's maker folder";
        }
        for (const LeftoverFinding& f : found) {
            // What the scan finds of the machine's own leftovers cannot be foretold and is passed
            // over.
            if (AsciiLowerCase(f.Text).find(AsciiLowerCase(m.Tag())) == std::string::npos) continue;
            // A finding that refers by path to something missing must be certain: the shortcut,
            // the Run and MUICache values, the file type, App Paths and the Uninstall entry. The
            // folders and the key under Software are tied to a program by name and are likely
            // only.
            const bool reference = f.Kind == FindingKind::Shortcut || f.Kind == FindingKind::RegistryValue ||
                                   AsciiStartsWithText(f.Text, "HKEY_LOCAL_MACHINE\\") ||
                                   f.Text.find("\\Classes\\") != std::string::npos || f.Text.find("App Paths") != std::string::npos;
            EXPECT_EQ(f.Certain, reference) << f.Text << ": " << f.Why;
            EXPECT_FALSE(f.Program.empty()) << f.Text;
        }
    }
}

TEST(LeftoverScan, TheCleanupRemovesWhatWasCheckedIntoOneBackupThatPutsItAllBack) {
    TempFolder temp("leftclean");
    Decoy m(temp);
    const RunningProgram portable(m.portable + "\\portable.exe");
    // The cleanup below runs with a minimum age of 0, so nothing has to be aged and the fresh key
    // belongs to the list.
    const auto expected = m.Leftovers(true);

    RecordingView view;
    view.WantsReview = true;
    // This stands in for the user. Rows without the tag are unchecked, which keeps the cleanup
    // away from leftovers the machine had before the test.
    view.OnReview = [&](ReviewList& list) {
        // The user ticks the likely ones of the removed programs too; the rest stays as listed.
        for (ReviewItem& row : list.Items)
            if (AsciiLowerCase(row.Text).find(AsciiLowerCase(m.Tag())) != std::string::npos) row.Checked = true;
            else row.Checked = false;
        // True lets the cleanup go on with the rows as they are now checked.
        return true;
    };
    UninstallSession session(view);
    const UninstallSetup setup{BackupStore(temp / "Backups", temp / "Quelmar.ini"), temp / "Quelmar.ign"};
    // The backups and settings are written below the temp folder during the cleanup and would
    // otherwise appear as added files.
    const std::vector<std::string> skipped = {temp.Path()};
    // Taken once the decoy is complete and the portable program runs, so the differences found
    // later come from the cleanup.
    const MachineSnapshot before = MachineSnapshot::Take(skipped);
    ASSERT_EQ(RunLeftoverCleanup(session, setup, 0), UninstallOutcome::Completed);

    ASSERT_EQ(view.Reviewed.size(), 1u);
    const auto& rows = view.Reviewed[0].Items;
    const auto group = std::find_if(rows.begin(), rows.end(), [&](const ReviewItem& r) { return r.Text == m.goneFolder; });
    ASSERT_NE(group, rows.end());
    // The row of the removed program's folder names that program, which the review needs for its
    // grouping.
    EXPECT_EQ(group->Program, m.gone);
    EXPECT_FALSE(session.Report.Backup.empty());
    // rfind with start 0 can match at the beginning alone, so 0 means the backup's name starts
    // with this text.
    EXPECT_EQ(session.Report.Backup.rfind("Leftovers of ", 0), 0u) << session.Report.Backup;

    const SnapshotChanges changes = Compare(before, MachineSnapshot::Take(skipped));
    // A cleanup may remove things, but must not add or change any outside the skipped folder.
    EXPECT_TRUE(changes.Added.empty() && changes.Changed.empty()) << changes.Text();
    for (const std::string& removed : changes.Removed) {
        // One leftover accounts for all that lay inside it, so goneFolder also explains the
        // removal of its data.txt.
        const bool expectedOne = std::any_of(expected.begin(), expected.end(), [&](const auto& e) { return Covers(e.Item, removed); });
        EXPECT_TRUE(expectedOne) << "removed, but no leftover: " << removed;
    }
    // The other direction: each expected leftover must itself be among the removed items, not just
    // something inside it.
    for (const auto& leftover : expected)
        EXPECT_TRUE(std::any_of(changes.Removed.begin(), changes.Removed.end(),
                                [&](const std::string& r) { return AsciiSameText(r, leftover.Item); }))
            << "left behind: " << leftover.Item;

    std::string folder;
    // The restore needs the folder as well as the name, so it is looked up in the store's index;
    // without a match it stays empty.
    for (const auto& entry : setup.Store.ReadIndex())
        if (entry.Name == session.Report.Backup) folder = entry.Folder;
    EXPECT_TRUE(RestoreBackup(setup.Store, session.Report.Backup, folder).Complete());
    // The same folders are skipped as in the first snapshot, or the backup itself would count as a
    // difference. An empty comparison means files, keys and values are all back as they were.
    const SnapshotChanges restored = Compare(before, MachineSnapshot::Take(skipped));
    EXPECT_TRUE(restored.Empty()) << "after the restore:\n" << restored.Text();
}
