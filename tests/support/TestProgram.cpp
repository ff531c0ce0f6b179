/*
 * Installs a made-up program into the real Program Files, profile and registry places, and removes
 * it again. The constructor derives all names from one unique name, then writes files, shortcut
 * and keys; the destructor deletes by the same names, whether or not an uninstall ran in between.
 * Tests pass Record() or ListedRecords() to the uninstall, then ask the two leftover checks, which
 * share one list of places, how it went.
 */
#include "support/TestProgram.h"

#include <shlobj.h>

#include <vector>

#include "inventory/ProgramEntries.h"
#include "support/Shortcuts.h"
#include "support/TestSupport.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"

namespace quelmar::test {

namespace {

bool WriteKey(HKEY root, const std::string& path, const std::string& name, const std::string& value) {
    RegKey key;
    return key.Create(root, path) == ERROR_SUCCESS && key.WriteString(name, value) == ERROR_SUCCESS;
}

}  // namespace

// The outer loop runs over the programs, so the records come in the order asked for, not in the
// list's order. A program whose entry is gone adds nothing, so the result can be shorter than the
// input.
std::vector<ProgramRecord> ListedRecords(const std::vector<const TestProgram*>& programs) {
    const std::vector<ProgramRecord> listed = ReadProgramRecords();
    std::vector<ProgramRecord> records;
    for (const TestProgram* p : programs)
        for (const ProgramRecord& r : listed)
            if (r.KeyRoot == HKEY_LOCAL_MACHINE && r.SubKeyName == p->Name) records.push_back(r);
    return records;
}

void RemoveMadeTree(const std::string& folder) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            // Read-only files refuse deletion, so the attributes are cleared first; the checks
            // below use those read by the search.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A link to a folder is removed as a link with RemoveDirectoryA, which leaves its
            // target's contents alone. Only real folders are entered.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveMadeTree(path);
            else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryA(path.c_str());
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    // Comes last because RemoveDirectoryA removes only empty folders.
    RemoveDirectoryA(folder.c_str());
}

TestProgram::TestProgram(const std::string& prefix, const std::string& doneMarker, int uninstallerWaitMs) {
    Name = UniqueName(prefix);
    DisplayName = Name + " Tool";
    Folder = SpecialFolderPath(CSIDL_PROGRAM_FILES) + "\\" + Name;
    Exe = Folder + "\\" + Name + ".exe";
    Readme = Folder + "\\readme.txt";
    Uninstaller = Folder + "\\uninst.exe";
    AppData = SpecialFolderPath(CSIDL_APPDATA) + "\\" + Name;
    Shortcut = SpecialFolderPath(CSIDL_PROGRAMS) + "\\" + Name + ".lnk";
    EntryPath = std::string(kUninstallKey) + "\\" + Name;

    // Must come before the copies: WriteFileText creates the program's folder, and CopyFileA does
    // not create folders.
    WriteFileText(Readme, "read me");
    CopyFileA((ProgramFolder() + "fixture_child.exe").c_str(), Exe.c_str(), FALSE);
    CopyFileA((ProgramFolder() + "fixture_uninstaller.exe").c_str(), Uninstaller.c_str(), FALSE);
    WriteFileText(AppData + "\\settings.ini", "[a]\nb=1\n");
    MakeShortcut(Shortcut, Exe);
    WriteKey(HKEY_CURRENT_USER, "Software\\" + Name, "Level", "3");
    WriteKey(HKEY_LOCAL_MACHINE, "Software\\" + Name, "Path", Folder);
    WriteKey(HKEY_CURRENT_USER, kRunKey, Name, "\"" + Exe + "\"");

    // Each path is quoted because Program Files and the Uninstall key's path may hold spaces.
    // DisplayName and UninstallString are written separately below, so this full command reaches
    // the registry only through QuietUninstallString.
    UninstallCommand = "\"" + Uninstaller + "\" --wait " + std::to_string(uninstallerWaitMs) + " --entry \"" +
                       EntryPath + "\" --delete \"" + Readme + "\" --done \"" + doneMarker + "\"";
    WriteKey(HKEY_LOCAL_MACHINE, EntryPath, "DisplayName", DisplayName);
    WriteKey(HKEY_LOCAL_MACHINE, EntryPath, "InstallLocation", Folder);
    WriteKey(HKEY_LOCAL_MACHINE, EntryPath, "Publisher", Name + " Makers");
    WriteKey(HKEY_LOCAL_MACHINE, EntryPath, "UninstallString", "\"" + Uninstaller + "\"");
    // Puts --relaunch between the program and its arguments. The cut skips the uninstaller's path
    // and its two quotes: with a path of 40 characters, substr(42) starts at the space before
    // --wait.
    WriteKey(HKEY_LOCAL_MACHINE, EntryPath, "QuietUninstallString",
             "\"" + Uninstaller + "\" --relaunch" + UninstallCommand.substr(Uninstaller.size() + 2));
}

TestProgram::~TestProgram() {
    RemoveMadeTree(Folder);
    RemoveMadeTree(AppData);
    DeleteFileA(Shortcut.c_str());
    DeleteTree(HKEY_CURRENT_USER, "Software\\" + Name);
    DeleteTree(HKEY_LOCAL_MACHINE, "Software\\" + Name);
    DeleteTree(HKEY_LOCAL_MACHINE, EntryPath);
    RegKey run;
    // The Run key is shared with other programs, so only this program's value is deleted, never
    // the key.
    if (run.Open(HKEY_CURRENT_USER, kRunKey, KEY_ALL_ACCESS) == ERROR_SUCCESS) run.DeleteValue(Name);
}

// Rebuilds the string from UninstallCommand instead of extending the stored one, so a second call
// replaces the arguments of the first.
void TestProgram::AddUninstallerArguments(const std::string& arguments) const {
    WriteKey(HKEY_LOCAL_MACHINE, EntryPath, "QuietUninstallString",
             "\"" + Uninstaller + "\" --relaunch" + UninstallCommand.substr(Uninstaller.size() + 2) + " " + arguments);
}

// Filled from the members without reading the registry, so it works even after the entry is gone.
// Publisher and QuietUninstallString are not set here; ListedRecords gives records as read from
// the list.
ProgramRecord TestProgram::Record() const {
    ProgramRecord r;
    r.KeyRoot = HKEY_LOCAL_MACHINE;
    r.KeyPath = EntryPath;
    r.SubKeyName = Name;
    r.DisplayName = DisplayName;
    r.InstallLocation = Folder;
    r.UninstallString = "\"" + Uninstaller + "\"";
    return r;
}

namespace {

struct Leftover {
    std::string what;
    bool present;
};

// The state is read at each call. The readme, the uninstaller and the Uninstall entry are not in
// the list, so neither check reports on them by name.
std::vector<Leftover> Leftovers(const TestProgram& p) {
    return {{p.Folder, FolderExists(p.Folder)},
            {p.Exe, FileExists(p.Exe)},
            {p.AppData, FolderExists(p.AppData)},
            {p.Shortcut, FileExists(p.Shortcut)},
            {"HKCU\\Software\\" + p.Name, KeyExists(HKEY_CURRENT_USER, "Software\\" + p.Name)},
            {"HKLM\\Software\\" + p.Name, KeyExists(HKEY_LOCAL_MACHINE, "Software\\" + p.Name)},
            {"Run\\" + p.Name, ValueExists(HKEY_CURRENT_USER, kRunKey, p.Name)}};
}

}  // namespace

// `what` is written only when the answer is false; on true it keeps its earlier value.
bool TestProgram::AllLeftoversPresent(std::string& what) const {
    for (const Leftover& l : Leftovers(*this))
        if (!l.present) return what = l.what, false;
    return true;
}

bool TestProgram::NoLeftoverPresent(std::string& what) const {
    for (const Leftover& l : Leftovers(*this))
        if (l.present) return what = l.what, false;
    return true;
}

}  // namespace quelmar::test
