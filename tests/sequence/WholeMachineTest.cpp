// A machine of ordinary programs, each a decoy for the others: makers with several programs,
// generic names ("Internet", "Player", "Notes"), a shortcut named like one program that leads into
// another's folder, game saves named like a game, another maker's folder of the same name, shared
// libraries in the system folder. Each program in turn is uninstalled unattended; a snapshot of
// every file of drive C: and every key and value of HKLM and HKCU shows that exactly its own
// leftovers went, and the backup puts the machine back as it was.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AsciiText.h"
#include "engine/BackupRestore.h"
#include "inventory/ProgramEntries.h"
#include "support/MachineSnapshot.h"
#include "support/Shortcuts.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"
#include "support/UnattendedUninstall.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

const std::string kMuiCache = "Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache";
const std::string kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const std::string kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// What the machine holds, in the snapshot's spelling, and what the test made, to take it away.
class DecoyMachine {
public:
    ~DecoyMachine() {
        for (const std::string& folder : folders_) RemoveMadeTree(folder);
        for (const std::string& file : files_) DeleteFileA(file.c_str());
        for (const auto& [root, key] : keys_) DeleteTree(root, key);
        for (const auto& [key, name] : values_) {
            RegKey k;
            if (k.Open(key.first, key.second, KEY_SET_VALUE) == ERROR_SUCCESS) k.DeleteValue(name);
        }
    }

    // A folder the machine cleans up at the end, made or not (files make their folders).
    std::string Made(const std::string& folder) {
        folders_.push_back(folder);
        return folder;
    }
    void File(const std::string& path, const std::string& text = "data") { ASSERT_TRUE(WriteFileText(path, text)) << path; }
    void Copy(const std::string& fixture, const std::string& path) {
        ASSERT_TRUE(WriteFileText(path, "")) << path;   // makes the folders
        ASSERT_TRUE(CopyFileA((ProgramFolder() + fixture).c_str(), path.c_str(), FALSE)) << path;
    }
    void SystemFile(const std::string& fixture, const std::string& path) {
        Copy(fixture, path);
        files_.push_back(path);
    }
    void Shortcut(const std::string& link, const std::string& target) {
        ASSERT_TRUE(WriteFileText(link, "")) << link;   // makes the folders
        DeleteFileA(link.c_str());
        ASSERT_TRUE(MakeShortcut(link, target)) << link;
        files_.push_back(link);
    }
    // A key the machine cleans up at the end, made or not.
    void CleanKey(HKEY root, const std::string& path) { keys_.push_back({root, path}); }
    void Key(HKEY root, const std::string& path, const std::string& name = "Level", const std::string& value = "1",
             bool owned = true) {
        RegKey key;
        ASSERT_EQ(key.Create(root, path), ERROR_SUCCESS) << path;
        key.WriteString(name, value);
        if (owned) keys_.push_back({root, path});
    }
    // A value in a key that stays (MUICache, Run, SharedDLLs).
    void Value(HKEY root, const std::string& path, const std::string& name, const std::string& value) {
        Key(root, path, name, value, false);
        values_.push_back({{root, path}, name});
    }
    void Count(const std::string& path, const std::string& name, DWORD count) {
        RegKey key;
        ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, path), ERROR_SUCCESS);
        key.WriteDword(name, count);
        values_.push_back({{HKEY_LOCAL_MACHINE, path}, name});
    }

    // An installed program: its folder with its executable and its uninstaller, and its entry.
    struct Program {
        std::string Name, Maker, Folder, Exe, SubKey, Command;
        bool WithLocation = true;
    };
    Program Install(const std::string& name, const std::string& maker, const std::string& folder,
                    const std::string& exeName, const std::string& fixture = "fixture_child.exe",
                    bool withLocation = true) {
        Program p{name, maker, folder, folder + "\\" + exeName, UniqueName("QmDecoy"), "", withLocation};
        Copy(fixture, p.Exe);
        Copy("fixture_uninstaller.exe", folder + "\\unins000.exe");
        p.Command = "\"" + folder + "\\unins000.exe\" --entry \"" + std::string(kUninstallKey) + "\\" + p.SubKey + "\"";
        WriteEntry(p);
        keys_.push_back({HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + p.SubKey});
        return p;
    }
    void WriteEntry(const Program& p) {
        RegKey key;
        ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + p.SubKey), ERROR_SUCCESS);
        key.WriteString("DisplayName", p.Name);
        key.WriteString("Publisher", p.Maker);
        if (p.WithLocation) key.WriteString("InstallLocation", p.Folder);
        key.WriteString("DisplayIcon", p.Exe);
        key.WriteString("UninstallString", p.Command);
    }

private:
    std::vector<std::string> folders_, files_;
    std::vector<std::pair<HKEY, std::string>> keys_;
    std::vector<std::pair<std::pair<HKEY, std::string>, std::string>> values_;
};

ProgramRecord RecordOf(const DecoyMachine::Program& program) {
    for (const ProgramRecord& record : ReadProgramRecords())
        if (record.SubKeyName == program.SubKey) return record;
    ADD_FAILURE() << program.Name << " is not listed";
    return {};
}

}  // namespace

TEST(WholeMachine, EachProgramTakesExactlyItsOwnLeftoversAndTheBackupPutsThemBack) {
    TempFolder temp("machine");
    DecoyMachine m;
    const std::string pf = ProgramFilesFolder(), appData = SpecialFolderPath(CSIDL_APPDATA);
    const std::string localAppData = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
    const std::string programData = SpecialFolderPath(CSIDL_COMMON_APPDATA);
    const std::string menu = SpecialFolderPath(CSIDL_PROGRAMS), commonMenu = SpecialFolderPath(CSIDL_COMMON_PROGRAMS);
    const std::string publicDesktop = SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
    const std::string documents = SpecialFolderPath(CSIDL_PERSONAL), savedGames = SavedGamesFolder();
    const std::string system = SystemFolder();
    ASSERT_FALSE(savedGames.empty());
    const std::string acme = UniqueName("QmAcme"), nimbus = UniqueName("QmNimbus"), stratus = UniqueName("QmStratus");
    const std::string cobalt = UniqueName("QmCobalt"), vendor = UniqueName("QmOther") + " Vendor";
    const std::string zeta = UniqueName("QmZeta") + " Soft", web = UniqueName("QmWeb"), beat = UniqueName("QmBeat");
    const std::string lumen = UniqueName("QmLumen"), bright = UniqueName("QmBright") + " Software";
    for (const std::string& maker : {acme, nimbus, stratus, cobalt, vendor, zeta, web, beat, lumen, bright}) {
        m.Made(pf + "\\" + maker);
        m.Made(appData + "\\" + maker);
        m.Made(localAppData + "\\" + maker);
        m.Made(programData + "\\" + maker);
        m.Made(commonMenu + "\\" + maker);
        m.CleanKey(HKEY_CURRENT_USER, "Software\\" + maker);
        m.CleanKey(HKEY_LOCAL_MACHINE, "Software\\" + maker);
    }

    // Two makers' programs and an unlisted one, for the shortcut and the folder names.
    const auto cloud = m.Install("Cloud Drive", stratus, pf + "\\" + stratus + "\\Cloud Drive", "cloud.exe");
    const auto viewer = m.Install("Photo Viewer", stratus, pf + "\\" + stratus + "\\Viewer", "viewer.exe", "acmeapp.exe");
    m.Copy("fixture_child.exe", pf + "\\" + vendor + "\\Backup Agent\\agent.exe");
    m.File(appData + "\\" + stratus + "\\Cloud Drive\\sync.ini");

    // Sync Agent: its folder alone in its maker's; a shortcut of the same name of the user's leads
    // into Cloud Drive.
    const auto sync = m.Install("Sync Agent", nimbus, pf + "\\" + nimbus + "\\Sync Agent", "syncagent.exe");
    m.File(programData + "\\" + nimbus + "\\Sync Agent\\state.dat");
    m.Shortcut(commonMenu + "\\" + nimbus + "\\Sync Agent.lnk", sync.Exe);
    m.Shortcut(publicDesktop + "\\Sync Agent.lnk", sync.Exe);
    m.Shortcut(menu + "\\Sync Agent.lnk", cloud.Exe);

    // Harbor and Notes, siblings under one maker; game saves named like the game; another
    // maker's "Notes" and a bare "Notes" folder of someone else.
    const auto harbor = m.Install("Harbor", acme, pf + "\\" + acme + "\\Harbor", "harbor.exe");
    m.File(harbor.Folder + "\\harbor.dll", "library");
    m.File(appData + "\\" + acme + "\\Harbor\\harbor.ini");
    m.Key(HKEY_CURRENT_USER, "Software\\" + acme + "\\Harbor");
    m.Value(HKEY_CURRENT_USER, kMuiCache, harbor.Exe + ".FriendlyAppName", "Harbor");
    m.Count(kSharedDlls, harbor.Folder + "\\harbor.dll", 1);
    m.Key(HKEY_LOCAL_MACHINE, kAppPaths + "\\harbor.exe", "", harbor.Exe);
    m.File(m.Made(savedGames + "\\Harbor Tycoon") + "\\slot1.sav");
    m.File(m.Made(documents + "\\My Games") + "\\Harbor\\slot1.sav");
    const auto notes = m.Install("Notes", acme, pf + "\\" + acme + "\\Notes", "notes.exe");
    m.File(appData + "\\" + acme + "\\Notes\\notes.ini");
    m.Key(HKEY_CURRENT_USER, "Software\\" + acme + "\\Notes");
    const std::string noteType = UniqueName("qmnote"), noteProgId = acme + ".Note";
    m.Key(HKEY_CURRENT_USER, "Software\\Classes\\." + noteType, "", noteProgId);
    m.Key(HKEY_CURRENT_USER, "Software\\Classes\\" + noteProgId + "\\shell\\open\\command", "",
          "\"" + notes.Exe + "\" \"%1\"");
    m.File(appData + "\\" + zeta + "\\Notes\\notes.ini");
    m.Key(HKEY_CURRENT_USER, "Software\\" + zeta + "\\Notes");
    m.File(m.Made(localAppData + "\\Notes") + "\\notes.db");

    // Cobalt Backup Agent: another vendor's unlisted program has the same folder name.
    const auto agent = m.Install("Cobalt Backup Agent", cobalt, pf + "\\" + cobalt + "\\Backup Agent", "agent.exe");
    m.File(programData + "\\" + cobalt + "\\Backup Agent\\jobs.xml");
    m.Key(HKEY_LOCAL_MACHINE, "Software\\" + cobalt + "\\Backup Agent");
    m.Value(HKEY_CURRENT_USER, kRun, "Cobalt Backup Agent", "\"" + agent.Exe + "\" /tray");

    // Generic names beside Windows' Internet Explorer and Media Player; no InstallLocation.
    const auto internet = m.Install("Internet", web, pf + "\\" + web + "\\Internet", "internet.exe",
                                    "fixture_child.exe", false);
    m.File(appData + "\\" + web + "\\Internet\\history.dat");
    m.Key(HKEY_CURRENT_USER, "Software\\" + web + "\\Internet");
    const auto player = m.Install("Player", beat, pf + "\\" + beat + "\\Player", "player.exe", "fixture_child.exe", false);
    m.Key(HKEY_CURRENT_USER, "Software\\" + beat + "\\Player");

    // Lumen: a helper in the system folder, named with its name, loads libraries that Photo
    // Viewer loads too and that SharedDLLs counts twice.
    const auto lumenApp = m.Install("Lumen", lumen, pf + "\\" + lumen + "\\Lumen", "lumen.exe", "acmeapp.exe");
    m.SystemFile("acmeapp.exe", system + "\\lumenhelper.exe");
    m.SystemFile("acmecore.dll", system + "\\acmecore.dll");
    m.SystemFile("acmebase.dll", system + "\\acmebase.dll");
    m.Count(kSharedDlls, system + "\\acmecore.dll", 2);

    // Brightwave Updater's InstallLocation is its maker's folder, shared with Studio.
    const std::string brightFolder = pf + "\\" + bright;
    auto updater = m.Install("Brightwave Updater", bright, brightFolder + "\\Updater", "updater.exe");
    updater.Folder = brightFolder;
    m.WriteEntry(updater);
    const auto studio = m.Install("Brightwave Studio", bright, brightFolder + "\\Studio", "studio.exe");
    m.File(appData + "\\" + bright + "\\Updater\\state.ini");
    m.File(appData + "\\" + bright + "\\Studio\\studio.ini");
    m.Key(HKEY_CURRENT_USER, "Software\\" + bright + "\\Updater");
    m.Key(HKEY_CURRENT_USER, "Software\\" + bright + "\\Studio");
    m.File(SpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON) + "\\" + bright + "\\brightcore.dll");
    m.Made(SpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON) + "\\" + bright);
    m.Count(kSharedDlls, SpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON) + "\\" + bright + "\\brightcore.dll", 2);
    m.Shortcut(commonMenu + "\\" + bright + "\\Updater.lnk", updater.Exe);
    m.Shortcut(commonMenu + "\\" + bright + "\\Studio.lnk", studio.Exe);
    (void)viewer;

    const auto entry = [](const DecoyMachine::Program& p) {
        return KeyItem(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + p.SubKey);
    };
    const struct {
        const DecoyMachine::Program* program;
        std::vector<std::string> leftovers;   // in the snapshot's spelling; each must go, nothing else may
    } targets[] = {
        {&sync,
         {entry(sync), pf + "\\" + nimbus, programData + "\\" + nimbus, commonMenu + "\\" + nimbus,
          publicDesktop + "\\Sync Agent.lnk"}},
        {&harbor,
         {entry(harbor), harbor.Folder, appData + "\\" + acme + "\\Harbor", KeyItem(HKEY_CURRENT_USER, "Software\\" + acme + "\\Harbor"),
          ValueItem(HKEY_CURRENT_USER, kMuiCache, harbor.Exe + ".FriendlyAppName"),
          ValueItem(HKEY_LOCAL_MACHINE, kSharedDlls, harbor.Folder + "\\harbor.dll"),
          KeyItem(HKEY_LOCAL_MACHINE, kAppPaths + "\\harbor.exe")}},
        {&notes,
         {entry(notes), notes.Folder, appData + "\\" + acme + "\\Notes", KeyItem(HKEY_CURRENT_USER, "Software\\" + acme + "\\Notes"),
          KeyItem(HKEY_CURRENT_USER, "Software\\Classes\\." + noteType),
          KeyItem(HKEY_CURRENT_USER, "Software\\Classes\\" + noteProgId)}},
        {&agent,
         {entry(agent), pf + "\\" + cobalt, programData + "\\" + cobalt, KeyItem(HKEY_LOCAL_MACHINE, "Software\\" + cobalt),
          ValueItem(HKEY_CURRENT_USER, kRun, "Cobalt Backup Agent")}},
        {&internet,
         {entry(internet), pf + "\\" + web, appData + "\\" + web, KeyItem(HKEY_CURRENT_USER, "Software\\" + web)}},
        {&player, {entry(player), pf + "\\" + beat, KeyItem(HKEY_CURRENT_USER, "Software\\" + beat)}},
        {&lumenApp, {entry(lumenApp), pf + "\\" + lumen}},
        {&updater,
         {entry(updater), brightFolder + "\\Updater", appData + "\\" + bright + "\\Updater",
          KeyItem(HKEY_CURRENT_USER, "Software\\" + bright + "\\Updater"), commonMenu + "\\" + bright + "\\Updater.lnk"}},
    };

    const std::vector<std::string> skipped = {temp.Path()};
    const MachineSnapshot before = MachineSnapshot::Take(skipped);
    for (const auto& target : targets) {
        const DecoyMachine::Program& program = *target.program;
        SCOPED_TRACE(program.Name);
        for (const std::string& leftover : target.leftovers) {
            bool present = false;
            for (const auto& item : before.Items) present = present || Covers(leftover, item.first);
            ASSERT_TRUE(present) << "the machine lacks " << leftover;
        }

        // Wine shows some keys of HKLM\Software in both registry views (App Paths among them): the
        // 32-bit view's spelling of such a key is the same key and goes with it.
        std::vector<std::string> allowed = target.leftovers;
        for (const std::string& leftover : target.leftovers)
            if (AsciiStartsWithText(leftover, "HKLM\\Software\\") && !AsciiStartsWithText(leftover, "HKLM\\Software\\Wow6432Node"))
                allowed.push_back("HKLM\\Software\\Wow6432Node\\" + leftover.substr(14));

        UnattendedUninstall u(temp);
        ASSERT_EQ(u.Run(RecordOf(program)), UninstallOutcome::Completed);
        const SnapshotChanges changes = Compare(before, MachineSnapshot::Take(skipped));
        EXPECT_TRUE(changes.Added.empty() && changes.Changed.empty()) << changes.Text();
        for (const std::string& removed : changes.Removed) {
            bool expected = false;
            for (const std::string& leftover : allowed) expected = expected || Covers(leftover, removed);
            EXPECT_TRUE(expected) << "removed, but not the program's: " << removed;
        }
        for (const std::string& leftover : target.leftovers) {
            bool gone = false;
            for (const std::string& removed : changes.Removed) gone = gone || AsciiSameText(removed, leftover);
            EXPECT_TRUE(gone) << "left behind: " << leftover << ReportText(u.session.Report);
        }

        // The backup brings back all that was removed; the entry was the uninstaller's to remove.
        ASSERT_FALSE(u.session.Backup.IndexName.empty());
        EXPECT_TRUE(RestoreBackup(u.setup.Store, u.session.Backup.IndexName, u.session.Backup.Folder).Complete());
        m.WriteEntry(program);
        const SnapshotChanges restored = Compare(before, MachineSnapshot::Take(skipped));
        EXPECT_TRUE(restored.Empty()) << "after the restore:\n" << restored.Text();
    }
}
