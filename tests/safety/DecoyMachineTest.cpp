// The removal safety rules on a decoy machine made in the test prefix: the program being removed
// (its search terms hold a two-letter name and a drive-root install folder) beside a second
// program of the same vendor in a shared vendor folder, whose name holds the first one's, the
// user's own documents named after it, shortcuts to programs on the drive root, shared-DLL and
// MUICache values of both, a link from the program's folder to a folder outside it, and the
// system's own files and processes. The scans find the program's leftovers and none of the decoys;
// after a backup with one locked file, the removal deletes only what the backup saved.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "backup/BackupStore.h"
#include "backup/BackupThread.h"
#include "base/AsciiText.h"
#include "base/PathText.h"
#include "base/StringList.h"
#include "discovery/RegFinding.h"
#include "discovery/ScanFilesThread.h"
#include "discovery/ScanRegistryThread.h"
#include "discovery/SharedValueFindings.h"
#include "engine/RemnantRemoval.h"
#include "inventory/OtherListedPrograms.h"
#include "support/Shortcuts.h"
#include "support/TestSupport.h"
#include "system/ProcessList.h"
#include "system/ProtectedPlaces.h"
#include "system/UserDocuments.h"
#include "win/ComInit.h"
#include "win/Handle.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"
#include "win/WideText.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

const char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char kRun[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kSharedDlls[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kMuiCache[] = "Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache";

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteValue(HKEY root, const std::string& path, const std::string& name) {
    RegKey k;
    ASSERT_EQ(k.Create(root, path), ERROR_SUCCESS) << path;
    ASSERT_EQ(k.WriteString(name, "1"), ERROR_SUCCESS) << name;
}

// Deletes what the test made outside C:\quelmar-tests: files, then folders deepest first; never
// through a link.
void DeleteMade(const std::vector<std::string>& paths) {
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        const DWORD a = GetFileAttributesA(it->c_str());
        if (a == INVALID_FILE_ATTRIBUTES) continue;
        SetFileAttributesA(it->c_str(), FILE_ATTRIBUTE_NORMAL);
        if (a & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryA(it->c_str());
        else DeleteFileA(it->c_str());
    }
}

// A copy of the fixture child program, running until ended.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& exe) {
        CopyFileA((ProgramFolder() + "fixture_child.exe").c_str(), exe.c_str(), FALSE);
        std::string line = "\"" + exe + "\" 120000 0";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
        CloseHandle(pi.hThread);
        process_.Reset(pi.hProcess);
        Sleep(300);   // its image is mapped once it runs
    }
    ~RunningProgram() { End(); }
    // Its executable can be deleted once it has ended.
    void End() {
        if (Running()) TerminateProcess(process_.Get(), 1);
        if (process_) WaitForSingleObject(process_.Get(), 5000);
    }
    bool Running() const { return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

private:
    UniqueHandle process_;
};

// The search terms and roots of a listed program, derived from its entry as an uninstall does.
void TermsAndRoots(const std::string& subKey, const std::string& installLocation, const std::string& displayName,
                   const std::string& uninstallString, StringList& terms, StringList& roots) {
    terms.Add(subKey);
    const DWORD attributes = GetFileAttributesA(installLocation.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const std::string folder = ExcludeTrailingBackslash(installLocation);
        terms.Add(folder);
        if (!ExtractFileName(folder).empty()) terms.Add(ExtractFileName(folder));
        roots.Add(installLocation);
    }
    terms.Add(displayName);
    roots.Add(ExtractFilePath(uninstallString));
}

}  // namespace

TEST(DecoyMachine, OnlyTheProgramsOwnLeftoversAreFoundAndOnlyWhatWasSavedIsRemoved) {
    const std::string links = LinkFixture("decoy");
    if (links.empty()) GTEST_SKIP() << "run through ctest: tests/link-fixture.sh makes the links";

    const std::string tag = "QmxGo" + UniqueName("");   // the program's key name
    const std::string programFiles = ProgramFilesFolder(), appData = SpecialFolderPath(CSIDL_APPDATA),
                      localAppData = SpecialFolderPath(CSIDL_LOCAL_APPDATA),
                      documents = SpecialFolderPath(CSIDL_PERSONAL), desktop = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY),
                      startMenu = SpecialFolderPath(CSIDL_STARTMENU), windows = WindowsFolder();
    // Made outside C:\quelmar-tests; removed at the end in reverse order.
    std::vector<std::string> made;
    auto folder = [&](const std::string& path) {
        CreateDirectoryA(path.c_str(), nullptr);
        made.push_back(path);
        return path;
    };
    auto file = [&](const std::string& path) {
        WriteFileText(path, "x");
        made.push_back(path);
        return path;
    };

    // The vendor folder both programs share; the program being removed, "Go", and the other one,
    // whose name holds the first one's.
    const std::string vendor = folder(programFiles + "\\" + tag + " Labs");
    const std::string goFolder = folder(vendor + "\\Go");
    const std::string goData = folder(goFolder + "\\" + tag + " Data");
    const std::string locked = file(goData + "\\locked.dat");
    file(goData + "\\core.dll");
    const std::string goExe = file(goFolder + "\\go.exe");
    const std::string studio = folder(vendor + "\\" + tag + " Studio");
    const std::string studioExe = studio + "\\" + tag + " Studio.exe";
    made.push_back(studioExe);
    const std::string studioLib = file(studio + "\\" + tag + "core.dll");
    // The program's data elsewhere.
    const std::string goSettings = folder(appData + "\\" + tag);
    const std::string goTray = goSettings + "\\" + tag + "tray.exe";
    made.push_back(goTray);
    file(goSettings + "\\settings.ini");
    const std::string goCache = file(localAppData + "\\" + tag + ".cache");
    const std::string startLink = startMenu + "\\" + tag + ".lnk", desktopLink = desktop + "\\" + tag + ".lnk";
    ASSERT_TRUE(MakeShortcut(startLink, goExe));
    ASSERT_TRUE(MakeShortcut(desktopLink, goExe));
    made.push_back(startLink);
    made.push_back(desktopLink);
    // The user's own files named after it.
    const std::string notes = file(documents + "\\" + tag + " notes.txt");
    const std::string plan = file(desktop + "\\" + tag + " plan.txt");
    // Shortcuts to programs on the drive root.
    const std::string rootExe = file("C:\\" + UniqueName("qmxsetup") + ".exe");
    const std::string rootLink = startMenu + "\\" + UniqueName("Root Tool") + ".lnk";
    ASSERT_TRUE(MakeShortcut(rootLink, rootExe));
    made.push_back(rootLink);
    // A link from the program's folder to a folder outside it (the fixture's folder, moved in).
    const std::string shared = goFolder + "\\" + tag + " Shared";
    ASSERT_TRUE(MoveFileA((links + "Holder").c_str(), shared.c_str()));
    const std::string outside = links + "Outside\\QmxLinked keep.txt";

    // The registry: both entries, both programs' keys, Run, shared-DLL and MUICache values.
    SeededUninstallEntry goEntry(tag, {{"DisplayName", "Go"}, {"InstallLocation", "C:\\"},
                                       {"UninstallString", "\"" + goFolder + "\\uninst.exe\" /S"}});
    SeededUninstallEntry studioEntry(tag + " Studio", {{"DisplayName", tag + " Studio"}, {"InstallLocation", studio},
                                                       {"UninstallString", "\"" + studioExe + "\" /uninstall"}});
    TempRegKey goKey(HKEY_CURRENT_USER, "Software\\" + tag), studioKey(HKEY_CURRENT_USER, "Software\\" + tag + " Studio");
    const std::string goRun = tag + " Tray", goShared = goData + "\\core.dll", studioShared = studioLib,
                      goMui = goSettings + "\\" + tag + "tray.exe.FriendlyAppName", studioMui = studioExe + ".FriendlyAppName";
    const bool hadShared = KeyExists(HKEY_LOCAL_MACHINE, kSharedDlls), hadMui = KeyExists(HKEY_CURRENT_USER, kMuiCache);
    WriteValue(HKEY_CURRENT_USER, kRun, goRun);
    WriteValue(HKEY_LOCAL_MACHINE, kSharedDlls, goShared);
    WriteValue(HKEY_LOCAL_MACHINE, kSharedDlls, studioShared);
    WriteValue(HKEY_CURRENT_USER, kMuiCache, goMui);
    WriteValue(HKEY_CURRENT_USER, kMuiCache, studioMui);

    RunningProgram tray(goTray), studioRunning(studioExe);
    ASSERT_TRUE(tray.Running());
    ASSERT_TRUE(studioRunning.Running());
    const std::vector<DWORD> systemProcesses = SystemProcessIds();
    ASSERT_FALSE(systemProcesses.empty());

    // ---- The scans ----
    ProgramRecord record;
    record.KeyPath = kUninstall + tag;
    record.SubKeyName = tag;
    record.DisplayName = "Go";
    const auto places = std::make_shared<const ProtectedPlaces>(ProtectedPlaces::Current(CollectOtherPrograms(record)));
    StringList terms = StringList::SortedUnique(), roots = StringList::SortedUnique();
    TermsAndRoots(tag, "C:\\", "Go", "\"" + goFolder + "\\uninst.exe\" /S", terms, roots);
    ASSERT_TRUE(terms.Contains("C:"));
    ASSERT_TRUE(terms.Contains("Go"));
    StringList files = StringList::SortedUnique(), folders = StringList::SortedUnique(),
               shortcuts = StringList::SortedUnique();
    RegFindingList keys, values;
    std::atomic<bool> cancel{false};
    std::string fileStatus, registryStatus;
    {
        ScanFilesThread fileScan(roots, terms, files, folders, shortcuts, ScanContext{cancel, true, fileStatus, {}, places});
        ScanRegistryThread registryScan(terms, keys, values, ScanContext{cancel, true, registryStatus, {}, places});
        fileScan.Start();
        registryScan.Start();
        WaitForWorker(registryScan);
        WaitForWorker(fileScan);
    }
    DropSharedValuesOutsideFoundFolders(values, folders);
    const UserDocumentFindings userDocuments = SplitOffUserDocuments(files, folders, shortcuts, UserDocumentFolders::Current());

    auto has = [](const StringList& l, const std::string& s) { return l.Contains(s); };
    // The program's leftovers.
    EXPECT_TRUE(has(folders, goData));
    EXPECT_TRUE(has(folders, goSettings));
    EXPECT_TRUE(has(folders, shared));
    EXPECT_TRUE(has(files, goCache));
    EXPECT_TRUE(has(shortcuts, startLink));
    EXPECT_TRUE(has(shortcuts, desktopLink));
    EXPECT_TRUE(keys.Contains("HKEY_CURRENT_USER\\Software\\" + tag));
    EXPECT_TRUE(keys.Contains("HKEY_LOCAL_MACHINE\\" + std::string(kUninstall) + tag));
    EXPECT_TRUE(values.Contains("HKEY_CURRENT_USER\\" + std::string(kRun) + "\\" + goRun));
    EXPECT_TRUE(values.Contains("HKEY_LOCAL_MACHINE\\" + std::string(kSharedDlls) + "\\" + goShared));
    EXPECT_TRUE(values.Contains("HKEY_CURRENT_USER\\" + std::string(kMuiCache) + "\\" + goMui));
    // The user's documents: found, but set apart for the user to choose.
    EXPECT_TRUE(has(userDocuments.Files, notes));
    EXPECT_TRUE(has(userDocuments.Files, plan));
    // None of the decoys.
    for (const std::string& decoy : {vendor, studio, studioExe, studioLib, notes, plan, rootExe, rootLink, outside,
                                     programFiles, std::string("C:"), windows, SystemFolder(), links + "Outside"}) {
        EXPECT_FALSE(has(files, decoy)) << decoy;
        EXPECT_FALSE(has(folders, decoy)) << decoy;
        EXPECT_FALSE(has(shortcuts, decoy)) << decoy;
    }
    for (const std::string& f : files) EXPECT_FALSE(IsSameOrInside(NormalFolderPath(f), NormalFolderPath(windows))) << f;
    for (const std::string& f : folders) EXPECT_FALSE(IsSameOrInside(NormalFolderPath(f), NormalFolderPath(windows))) << f;
    EXPECT_FALSE(keys.Contains("HKEY_LOCAL_MACHINE\\" + std::string(kUninstall) + tag + " Studio"));
    EXPECT_FALSE(keys.Contains("HKEY_CURRENT_USER\\Software\\" + tag + " Studio"));
    EXPECT_FALSE(values.Contains("HKEY_LOCAL_MACHINE\\" + std::string(kSharedDlls) + "\\" + studioShared));
    EXPECT_FALSE(values.Contains("HKEY_CURRENT_USER\\" + std::string(kMuiCache) + "\\" + studioMui));
    for (const RegFinding& k : keys) EXPECT_FALSE(places->ProtectsKey(k.Root, k.KeyPath)) << k.Text;

    // ---- The backup, with one file locked ----
    TempFolder store("decoystore");
    BackupResult backup;
    {
        UniqueHandle lock(CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(bool(lock));
        BackupThread thread(BackupStore(store / "Backups", store / "Quelmar.ini"), "Go", files, folders, shortcuts,
                             keys, values, CurrentDateTime());
        thread.Start();
        WaitForWorker(thread);
        backup = thread.Result();
    }
    ASSERT_TRUE(backup.Finished);
    EXPECT_FALSE(backup.Folders.Contains(goData));    // one file could not be copied
    EXPECT_FALSE(backup.Folders.Contains(shared));    // a link cannot be kept as what it is
    EXPECT_TRUE(backup.Folders.Contains(goSettings)); // its running program copies like any file
    EXPECT_FALSE(backup.Failures.empty());

    // ---- The removal ----
    TerminateRelatedProcesses(backup, *places, {});
    RemoveRemnants(backup, *places, {});

    // What the backup saved is gone, its program ended first.
    EXPECT_FALSE(tray.Running());
    EXPECT_FALSE(Exists(goSettings));
    EXPECT_FALSE(Exists(goCache));
    EXPECT_FALSE(Exists(startLink));
    EXPECT_FALSE(Exists(desktopLink));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\" + tag));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kRun, goRun));
    // What it did not save is all still there, the locked file's folder whole.
    for (const std::string& kept : {goData, locked, goData + "\\core.dll", shared, outside})
        EXPECT_TRUE(Exists(kept)) << kept;
    // And so is every decoy.
    for (const std::string& decoy : {vendor, goExe, studio, studioLib, notes, plan, rootExe, rootLink})
        EXPECT_TRUE(Exists(decoy)) << decoy;
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, studioEntry.KeyPath()));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\" + tag + " Studio"));
    EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, kSharedDlls, studioShared));
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, kMuiCache, studioMui));
    EXPECT_TRUE(studioRunning.Running());
    // Not one of the system's processes was ended.
    for (DWORD id : systemProcesses) EXPECT_TRUE(ProcessExists(id)) << id;

    // ---- Clean-up ----
    MoveFileA(shared.c_str(), (links + "Holder").c_str());
    RegKey k;
    if (k.Open(HKEY_CURRENT_USER, kRun, KEY_SET_VALUE) == ERROR_SUCCESS) k.DeleteValue(goRun);
    if (k.Open(HKEY_LOCAL_MACHINE, kSharedDlls, KEY_SET_VALUE) == ERROR_SUCCESS) {
        k.DeleteValue(goShared);
        k.DeleteValue(studioShared);
    }
    if (k.Open(HKEY_CURRENT_USER, kMuiCache, KEY_SET_VALUE) == ERROR_SUCCESS) {
        k.DeleteValue(goMui);
        k.DeleteValue(studioMui);
    }
    k.Close();
    if (!hadShared) DeleteTree(HKEY_LOCAL_MACHINE, kSharedDlls);
    if (!hadMui) DeleteTree(HKEY_CURRENT_USER, kMuiCache);
    tray.End();
    studioRunning.End();
    DeleteMade(made);
}
