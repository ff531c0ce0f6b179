// Programs named with a generic word, uninstalled unattended on a machine where Windows' own
// components carry the same word: only what lies in the program's folder or bears its whole name
// under its maker goes; Windows' "Internet Explorer" and "Windows Media Player" folders and keys,
// and another maker's same-named folder, stay exactly as they were.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/PathText.h"
#include "engine/BackupRestore.h"
#include "engine/UninstallSequence.h"
#include "support/RecordingView.h"
#include "support/Shortcuts.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "support/UnattendedUninstall.h"
#include "win/Handle.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// Every file and folder below `folder` with its size: what a removal would change.
std::map<std::string, long long> Snapshot(const std::string& folder) {
    // The map is keyed by full path and kept in order, so two snapshots of the same folder compare
    // with a plain ==, and a file added, lost or resized makes them unequal.
    std::map<std::string, long long> seen;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    // A folder that can't be listed gives an empty map, the same as one with nothing in it. A
    // caller that wants to prove something stayed must therefore know beforehand that the folder
    // is there.
    if (h == INVALID_HANDLE_VALUE) return seen;
    do {
        const std::string name = fd.cFileName;
        // The listing includes the folder itself and its parent; following either would recurse
        // without end.
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // -1 marks a folder, a value no file size can take, so an empty folder and an empty
            // file (size 0) of the same name still differ.
            seen[path] = -1;
            // A link to a folder is recorded but not entered: it may lead out of the tree or back
            // up into it.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                for (const auto& [p, size] : Snapshot(path)) seen[p] = size;
        } else {
            // The size comes in two 32-bit halves. The high half is widened before the shift,
            // because shifting a 32-bit value by 32 is undefined; high 1 and low 5 give
            // 4294967301.
            seen[path] = (static_cast<long long>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return seen;
}

// ASSERT_EQ needs a function that returns void, and on failure it leaves this helper, not the
// calling test: the failure is recorded and the test goes on to its next line.
void MakeKey(HKEY root, const std::string& path) {
    RegKey key;
    ASSERT_EQ(key.Create(root, path), ERROR_SUCCESS) << path;
    key.WriteString("Level", "1");
}

}  // namespace

TEST(EvidenceDecoys, AGenericNameTakesOnlyWhatIsTheProgramsUnderItsMaker) {
    for (const char* word : {"Internet", "Player"}) {
        SCOPED_TRACE(word);
        TempFolder temp("decoy");
        const std::string maker = UniqueName("QmAcme");
        const std::string programFiles = ProgramFilesFolder();
        const std::string windowsComponent =
            programFiles + (std::string(word) == "Internet" ? "\\Internet Explorer" : "\\Windows Media Player");
        // Without this folder both snapshots of it would be empty and equal, and the comparison at
        // the end would pass without proving anything.
        ASSERT_TRUE(FolderExists(windowsComponent)) << "Wine's own component is the decoy";
        const auto componentBefore = Snapshot(windowsComponent);

        // The program's own data under its maker, and another maker's folder of the same name.
        const std::string appData = SpecialFolderPath(CSIDL_APPDATA);
        const std::string ownData = appData + "\\" + maker + "\\" + word;
        // The other maker's unique name isn't kept in a variable of its own; the cleanup gets its
        // folder back by cutting the last part off this path.
        const std::string otherMaker = appData + "\\" + UniqueName("QmZeta") + "\\" + word;
        // Nothing else here creates the folders on the way, so the test relies on WriteFileText to
        // make them.
        ASSERT_TRUE(WriteFileText(ownData + "\\settings.ini", "[a]"));
        ASSERT_TRUE(WriteFileText(otherMaker + "\\settings.ini", "[b]"));
        // With "Player" a sibling of the same maker keeps its data beside: the maker's folder and
        // key stay. With "Internet" they held only this program's and go once emptied.
        const bool sibling = std::string(word) == "Player";
        if (sibling) {
            ASSERT_TRUE(WriteFileText(appData + "\\" + maker + "\\Studio\\studio.ini", "[s]"));
            MakeKey(HKEY_CURRENT_USER, "Software\\" + maker + "\\Studio");
        }
        MakeKey(HKEY_CURRENT_USER, "Software\\" + maker + "\\" + word);
        const std::string windowsKey = std::string(word) == "Internet" ? "Software\\Microsoft\\Internet Explorer"
                                                                      : "Software\\Microsoft\\MediaPlayer";
        // Creating a subkey makes sure that the Windows key above it exists, so the later check
        // that it stayed has something to find. The subkey's prefix is what the cleanup looks for.
        MakeKey(HKEY_CURRENT_USER, windowsKey + "\\" + UniqueName("QmDecoy"));

        // The program: no install folder, an uninstaller that removes its entry and exits 0.
        const std::string uninstaller = temp / "uninst.exe";
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "fixture_uninstaller.exe").c_str(), uninstaller.c_str(), FALSE));
        const std::string subKey = UniqueName("QmGeneric");
        // The uninstaller is told by --entry which Uninstall key to remove. Both the program's
        // path and the key are quoted, as either may contain spaces.
        SeededUninstallEntry entry(subKey, {{"DisplayName", word}, {"Publisher", maker},
                                            {"UninstallString", "\"" + uninstaller + "\" --entry \"" +
                                                                    std::string(kUninstallKey) + "\\" + subKey + "\""}});
        // The record is filled by hand and has to say the same as the seeded entry.
        // InstallLocation stays unset, so the program's name and maker are what its data can be
        // recognised by.
        ProgramRecord record;
        record.KeyPath = entry.KeyPath();
        record.SubKeyName = subKey;
        record.DisplayName = word;
        record.Publisher = maker;
        record.UninstallString = "\"" + uninstaller + "\" --entry \"" + std::string(kUninstallKey) + "\\" + subKey + "\"";

        UnattendedUninstall u(temp);
        EXPECT_EQ(u.Run(record), UninstallOutcome::Completed);

        EXPECT_FALSE(FolderExists(ownData)) << "named like the program under its maker's folder";
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\" + maker + "\\" + word));
        EXPECT_TRUE(FolderExists(otherMaker)) << "another maker's folder of the same name";
        // One check covers both rounds: with "Player" the maker's folder must still be there, with
        // "Internet" it must be gone.
        EXPECT_EQ(FolderExists(appData + "\\" + maker), sibling);
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, "Software\\" + maker), sibling);
        if (sibling) {
            EXPECT_TRUE(FileExists(appData + "\\" + maker + "\\Studio\\studio.ini"));
        }
        // The backup puts the program's data back, and the emptied containers around it.
        ASSERT_FALSE(u.session.Backup.IndexName.empty());
        // The restore runs after the checks for what is gone, since it brings those same folders
        // and keys back.
        EXPECT_TRUE(RestoreBackup(u.setup.Store, u.session.Backup.IndexName, u.session.Backup.Folder).Complete());
        EXPECT_TRUE(FileExists(ownData + "\\settings.ini"));
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\" + maker + "\\" + word));
        // Compared after the restore, so it covers both runs: neither the uninstall nor putting
        // the backup back may change the Windows component.
        EXPECT_EQ(Snapshot(windowsComponent), componentBefore);
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, windowsKey));
        // What only shares the word was reported kept by a rule, not removed.
        for (const ReportItem& item : u.session.Report.Items) {
            if (item.Result != ItemResult::Removed) continue;
            EXPECT_TRUE(item.Text.find(maker) != std::string::npos || item.Text.find(subKey) != std::string::npos)
                << "removed: " << item.Text;
        }

        // The restore has put the program's data back, so the maker's folder has to be cleared in
        // both rounds, even where the uninstall had emptied it.
        RemoveMadeTree(appData + "\\" + maker);
        // Cuts at the last backslash: "...\QmZeta<n>\Player" becomes "...\QmZeta<n>", so the
        // maker's folder goes and not just the one inside it.
        RemoveMadeTree(otherMaker.substr(0, otherMaker.rfind('\\')));
        DeleteTree(HKEY_CURRENT_USER, "Software\\" + maker);
        RegKey decoys;
        if (decoys.Open(HKEY_CURRENT_USER, windowsKey, KEY_ALL_ACCESS) == ERROR_SUCCESS) {
            std::vector<std::string> names;
            decoys.SubKeyNames(names);
            // The names are collected before the first deletion, as deleting while enumerating by
            // index would skip keys. rfind with position 0 tests whether the name begins with the
            // prefix, which leaves Windows' own subkeys alone.
            for (const std::string& n : names)
                if (n.rfind("QmDecoy", 0) == 0) DeleteTree(HKEY_CURRENT_USER, windowsKey + "\\" + n);
        }
    }
}

// The file types and App Paths entry that point at the program's executable go with it, whatever
// they are named; an extension it only joined keeps its key and loses only the program's name in
// it; another program's file type stays.
TEST(EvidenceDecoys, FileTypesAndAppPathsThatRunTheProgramGoWithIt) {
    // The 64-bit classes, and those a 32-bit setup writes.
    for (const std::string classes : {"Software\\Classes\\", "Software\\Classes\\Wow6432Node\\"}) {
        SCOPED_TRACE(classes);
        TempFolder temp("types");
        TestProgram program("Qmtype", temp / "done.txt");
        const std::string tag = UniqueName("qmt");
        // The ProgID and the extensions are built from a tag of their own, so what ties them to
        // the program is the command that runs its executable, not their names.
        const std::string progId = "Qm" + tag + ".Document";
        // The two extensions differ by a final "s", so the shared key's path begins with the whole
        // of the own one's. Removing by a bare text prefix would take both.
        const std::string ownExt = classes + "." + tag, sharedExt = classes + "." + tag + "s";
        const std::string otherProgId = "QmOther" + tag + ".Document";
        const std::string exeName = ExtractFileName(program.Exe);
        const std::string appPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + exeName;
        const std::string applications = classes + "Applications\\" + exeName;
        // An empty name writes the key's default value, which is where Windows looks for an
        // extension's ProgID, an open command and an App Paths target.
        const auto write = [](const std::string& key, const std::string& name, const std::string& value) {
            RegKey k;
            ASSERT_EQ(k.Create(HKEY_CURRENT_USER, key), ERROR_SUCCESS) << key;
            k.WriteString(name, value);
        };
        write(classes + progId + "\\shell\\open\\command", "", "\"" + program.Exe + "\" \"%1\"");
        write(ownExt, "", progId);
        // Under OpenWithProgids the ProgID is the name of the value and the data stays empty, so
        // leaving the list means deleting a value, not a key.
        write(ownExt + "\\OpenWithProgids", progId, "");
        // The default value names the other program's type, which makes this extension the
        // other's; the program under test is just one more entry in its list.
        write(sharedExt, "", otherProgId);
        write(sharedExt + "\\OpenWithProgids", progId, "");
        write(sharedExt + "\\OpenWithProgids", otherProgId, "");
        write(classes + otherProgId + "\\shell\\open\\command", "", "\"C:\\Program Files\\Other\\other.exe\" \"%1\"");
        write(applications + "\\shell\\open\\command", "", "\"" + program.Exe + "\" \"%1\"");
        // App Paths doesn't lie under the classes, so this key is in the same place in both
        // rounds.
        write(appPaths, "", program.Exe);

        UnattendedUninstall u(temp);
        u.session.WalkStandardFolders = false;
        EXPECT_EQ(u.Run(program.Record()), UninstallOutcome::Completed);

        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, classes + progId));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ownExt));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, applications));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, appPaths));
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, sharedExt)) << "an extension it only joined";
        // Three things have to hold together for the shared extension: its key stays, the
        // program's value goes and the other program's value beside it stays.
        EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, sharedExt + "\\OpenWithProgids", progId));
        EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, sharedExt + "\\OpenWithProgids", otherProgId));
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, classes + otherProgId));

        ASSERT_FALSE(u.session.Backup.IndexName.empty());
        EXPECT_TRUE(RestoreBackup(u.setup.Store, u.session.Backup.IndexName, u.session.Backup.Folder).Complete());
        // The restore has two kinds of work to do here: whole keys with their subkeys, and a
        // single value put back into a key that was never removed.
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, classes + progId + "\\shell\\open\\command"));
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, appPaths));
        EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, sharedExt + "\\OpenWithProgids", progId));

        for (const std::string& key : {classes + progId, ownExt, sharedExt, classes + otherProgId, applications, appPaths})
            DeleteTree(HKEY_CURRENT_USER, key);
    }
}

// A program whose InstallLocation is its maker's folder, shared with a running sibling: only its
// own subfolder, its own data and its own shortcut go; the sibling's folder, data, keys, shortcut
// and the maker's shared library stay. A shortcut named like another program that leads into that
// program's folder stays too.
TEST(EvidenceDecoys, AProgramInItsMakersSharedFolderTakesOnlyItsOwn) {
    TempFolder temp("maker");
    const std::string makerName = UniqueName("QmBright") + " Software";
    const std::string maker = ProgramFilesFolder() + "\\" + makerName;
    const std::string own = maker + "\\Updater", sibling = maker + "\\Studio";
    const std::string appData = SpecialFolderPath(CSIDL_APPDATA) + "\\" + makerName;
    const std::string menu = SpecialFolderPath(CSIDL_COMMON_PROGRAMS) + "\\" + makerName;
    const std::string common = SpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON) + "\\" + makerName;
    // CreateDirectoryA makes one level at a time, so the maker's folder comes before its
    // subfolders. It also fails on an existing folder, so the assertion shows that the name was
    // unused.
    ASSERT_TRUE(CreateDirectoryA(maker.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(own.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(sibling.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "fixture_uninstaller.exe").c_str(), (own + "\\unins000.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "fixture_child.exe").c_str(), (sibling + "\\studio.exe").c_str(), FALSE));
    ASSERT_TRUE(WriteFileText(own + "\\updater.ini", "[u]"));
    ASSERT_TRUE(WriteFileText(appData + "\\Updater\\state.ini", "[u]"));
    ASSERT_TRUE(WriteFileText(appData + "\\Studio\\studio.ini", "[s]"));
    ASSERT_TRUE(WriteFileText(common + "\\brightcore.dll", "shared"));
    MakeKey(HKEY_CURRENT_USER, "Software\\" + makerName + "\\Updater");
    MakeKey(HKEY_CURRENT_USER, "Software\\" + makerName + "\\Studio");
    ASSERT_TRUE(CreateDirectoryA(menu.c_str(), nullptr));
    ASSERT_TRUE(MakeShortcut(menu + "\\Updater.lnk", own + "\\unins000.exe"));
    ASSERT_TRUE(MakeShortcut(menu + "\\Studio.lnk", sibling + "\\studio.exe"));
    const std::string uninstallKey = std::string(kUninstallKey) + "\\";
    const std::string updaterKey = UniqueName("QmUpdater"), studioKey = UniqueName("QmStudio");
    const std::string command = "\"" + own + "\\unins000.exe\" --entry \"" + uninstallKey + updaterKey + "\"";
    // InstallLocation names the whole maker's folder, not the Updater subfolder. Removing it as it
    // stands would take the sibling too.
    SeededUninstallEntry updater(updaterKey, {{"DisplayName", "Brightwave Updater"}, {"Publisher", makerName},
                                              {"InstallLocation", maker}, {"UninstallString", command}});
    // The sibling's own entry places it in a subfolder of the location the first entry claims, so
    // the two claims overlap.
    SeededUninstallEntry studio(studioKey, {{"DisplayName", "Brightwave Studio"}, {"Publisher", makerName},
                                            {"InstallLocation", sibling},
                                            {"UninstallString", "\"" + sibling + "\\studio.exe\""}});
    const auto siblingBefore = Snapshot(sibling);
    ProgramRecord record;
    record.KeyPath = updater.KeyPath();
    record.SubKeyName = updaterKey;
    record.DisplayName = "Brightwave Updater";
    record.Publisher = makerName;
    record.InstallLocation = maker;
    record.UninstallString = command;

    {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // CreateProcessA takes a writable buffer, hence the non-const string. With no separate
        // application name the executable is read from this line, and the quotes are needed
        // because the maker's name contains a space.
        std::string line = "\"" + sibling + "\\studio.exe\" 60000 0";
        ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        CloseHandle(pi.hThread);
        UniqueHandle running(pi.hProcess);
        // CreateProcessA returns before the new process has finished starting; the pause lets the
        // sibling get going before the uninstall begins.
        Sleep(300);

        UnattendedUninstall u(temp);
        EXPECT_EQ(u.Run(record), UninstallOutcome::Completed);
        // A wait of 0 milliseconds only asks for the state: WAIT_TIMEOUT means that the process
        // hasn't ended, so the uninstall didn't close it.
        EXPECT_EQ(WaitForSingleObject(running.Get(), 0), DWORD(WAIT_TIMEOUT)) << "the sibling still runs";
        TerminateProcess(running.Get(), 0);
        // TerminateProcess returns before the process is gone. Until it is, studio.exe stays
        // locked and the maker's folder can't be removed at the end.
        WaitForSingleObject(running.Get(), 5000);
    }

    EXPECT_FALSE(FolderExists(own));
    EXPECT_FALSE(FolderExists(appData + "\\Updater"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\" + makerName + "\\Updater"));
    EXPECT_FALSE(FileExists(menu + "\\Updater.lnk"));
    EXPECT_EQ(Snapshot(sibling), siblingBefore);
    EXPECT_TRUE(FileExists(appData + "\\Studio\\studio.ini"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\" + makerName + "\\Studio"));
    EXPECT_TRUE(FileExists(menu + "\\Studio.lnk"));
    EXPECT_TRUE(FileExists(common + "\\brightcore.dll"));
    EXPECT_TRUE(studio.Exists());

    RemoveMadeTree(maker);
    RemoveMadeTree(appData);
    RemoveMadeTree(menu);
    RemoveMadeTree(common);
    DeleteTree(HKEY_CURRENT_USER, "Software\\" + makerName);
}
