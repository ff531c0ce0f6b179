/*
 * Works out what belongs to one program and widens the found lists with it. A judge is built from
 * the Uninstall entry or from a chosen folder: the data places come first, they help decide which
 * folder is the program's alone, and that folder in turn feeds the names and makers.
 * AddProgramsOwnPlaces then uses the finished judge to look inside the maker's folders and keys
 * for entries bearing the program's name. The tests for ownership lean towards refusal: a folder
 * that fails one gives an empty text, not a guess.
 */
#include "engine/FindingJudge.h"

#include <shlobj.h>

#include <algorithm>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "inventory/InstallerKind.h"
#include "system/ProtectedPlaces.h"
#include "win/ChildFolders.h"
#include "win/EnvironmentText.h"
#include "win/FileAttributes.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

// "C:\Acme\acme.exe,0" and quoted forms: the file.
std::string IconFile(const std::string& displayIcon) {
    std::string file = CommandProgram(ExpandEnvironmentText(displayIcon));
    // Only a comma followed by nothing but digits and minus signs starts an icon index:
    // "acme.exe,0" and "acme.exe,-101" both become "acme.exe", while a path such as
    // "C:\A,B\acme.exe" keeps its comma.
    const size_t comma = file.find_last_of(',');
    if (comma != std::string::npos && comma + 1 < file.size() &&
        file.find_first_not_of("-0123456789", comma + 1) == std::string::npos)
        file.erase(comma);
    return Trim(file);
}

// Opens the key in the entry's own registry view, since the same path can name another key in the
// other view. An entry that cannot be opened gives an empty text, which the caller takes as no
// icon.
std::string ReadEntryValue(const ProgramRecord& program, const char* name) {
    RegKey key;
    std::string value;
    if (key.Open(program.KeyRoot, CleanKeyPath(program.KeyPath), KEY_READ | program.KeyView) == ERROR_SUCCESS)
        key.ReadString(name, value);
    return value;
}

// The length test refuses "C:" and "C:\" before anything else is asked. In both loops the place is
// tested for lying inside the folder, not the reverse: "C:\Program Files\Acme" passes although it
// lies in a data place, but "C:\Program Files" does not.
bool IsOwnFolder(const std::string& folder, const ProtectedPlaces& places, const std::vector<std::string>& dataPlaces) {
    if (folder.size() < 4 || !IsExistingFolder(folder) || places.Protects(folder)) return false;
    for (const std::string& place : dataPlaces)
        if (PathIsInside(place, folder)) return false;   // a data place itself, or what holds one
    for (const std::string& other : places.Others().Folders())
        if (PathIsInside(other, folder)) return false;   // shared with another listed program
    return true;
}

// "N/A" stands for no value in a record; left in place it would be taken for a maker's name.
std::string Present(const std::string& value) { return value == "N/A" ? std::string() : value; }

}  // namespace

std::vector<std::string> ProgramDataPlaces() {
    std::vector<std::string> places;
    const auto add = [&](const std::string& folder) {
        const std::string f = ExcludeTrailingBackslash(Trim(folder));
        if (!f.empty()) places.push_back(f);
    };
    add(ProgramFilesFolder());
    for (const int csidl : {CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86,
                            CSIDL_COMMON_APPDATA, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_PROGRAMS,
                            CSIDL_COMMON_PROGRAMS})
        add(SpecialFolderPath(csidl));
    // LocalLow has no CSIDL number, so it is built as the sibling of Local:
    // "C:\Users\Ann\AppData\Local" gives "C:\Users\Ann\AppData\LocalLow".
    const std::string local = ExcludeTrailingBackslash(SpecialFolderPath(CSIDL_LOCAL_APPDATA));
    if (!local.empty()) add(ExtractFilePath(local) + "LocalLow");
    return places;
}

std::string OwnedInstallFolder(const ProgramRecord& program, const ProtectedPlaces& places,
                               const std::vector<std::string>& dataPlaces) {
    const std::string uninstaller = CommandProgram(ExpandEnvironmentText(program.UninstallString));
    const std::string icon = IconFile(ReadEntryValue(program, "DisplayIcon"));
    const std::string install = ExcludeTrailingBackslash(Trim(ExpandEnvironmentText(program.InstallLocation)));
    // InstallLocation alone is no proof: it is believed only when the uninstaller or the icon file
    // lies in it. An empty path is ruled out first, so a missing value proves nothing.
    const auto holdsItsFiles = [&](const std::string& folder) {
        return (!uninstaller.empty() && PathIsInside(uninstaller, folder)) || (!icon.empty() && PathIsInside(icon, folder));
    };
    if (!install.empty() && holdsItsFiles(install) && IsOwnFolder(install, places, dataPlaces)) return install;
    // Example: InstallLocation is "C:\Program Files\Maker", where another listed program has its
    // folder "Maker\Other", so it is refused above. With the uninstaller at
    // "Maker\Notes\remove.exe", the folder "Maker\Notes" is tried instead, provided that file
    // really exists.
    const std::string uninstallerFolder = ExcludeTrailingBackslash(ExtractFilePath(uninstaller));
    if (!uninstallerFolder.empty() && IsExistingFile(uninstaller) && IsOwnFolder(uninstallerFolder, places, dataPlaces))
        return uninstallerFolder;
    return "";
}

FindingJudge JudgeForProgram(const ProgramRecord& program, const ProtectedPlaces& places) {
    FindingJudge judge;
    judge.Active = true;
    // The order matters: OwnedInstallFolder reads the data places, and NamesOfProgram reads both
    // the places and the owned folder.
    judge.DataPlaces = ProgramDataPlaces();
    judge.OwnedFolder = OwnedInstallFolder(program, places, judge.DataPlaces);
    judge.Names = NamesOfProgram(program.DisplayName, Present(program.Publisher), judge.OwnedFolder, judge.DataPlaces);
    judge.EntryRoot = program.KeyRoot;
    judge.EntryKey = CleanKeyPath(program.KeyPath);
    return judge;
}

FindingJudge JudgeForFolder(const std::string& folder, const ProgramRecord* entry, const ProtectedPlaces& places) {
    FindingJudge judge = entry ? JudgeForProgram(*entry, places) : FindingJudge{};
    judge.Active = true;
    if (judge.DataPlaces.empty()) judge.DataPlaces = ProgramDataPlaces();
    // The chosen folder replaces the one derived from the entry, without the ownership tests;
    // refusing unfit folders is left to the caller.
    judge.OwnedFolder = ExcludeTrailingBackslash(folder);
    // The names are taken a second time because those from the entry were made with the entry's
    // own folder, which may be empty or another one. Both sets are merged, skipping exact repeats;
    // without an entry the folder's last part serves as the program's name.
    const ProgramNames byFolder = NamesOfProgram(entry ? entry->DisplayName : ExtractFileName(judge.OwnedFolder),
                                                 entry ? Present(entry->Publisher) : "", judge.OwnedFolder,
                                                 judge.DataPlaces);
    for (const std::string& name : byFolder.Names)
        if (std::find(judge.Names.Names.begin(), judge.Names.Names.end(), name) == judge.Names.Names.end())
            judge.Names.Names.push_back(name);
    for (const std::string& maker : byFolder.Makers)
        if (std::find(judge.Names.Makers.begin(), judge.Names.Makers.end(), maker) == judge.Names.Makers.end())
            judge.Names.Makers.push_back(maker);
    return judge;
}

namespace {

}  // namespace

void AddProgramsOwnPlaces(const FindingJudge& judge, StringList& folders, RegFindingList& keys) {
    if (!judge.Active) return;
    if (!judge.OwnedFolder.empty() && IsExistingFolder(judge.OwnedFolder)) folders.Add(judge.OwnedFolder);
    // A copy, because the loop adds to the list it would otherwise be walking. It already includes
    // the owned folder added above.
    const std::vector<std::string> found = folders.Items();
    for (const std::string& folder : found) {
        const std::string f = ExcludeTrailingBackslash(folder);
        if (!SameAsAny(ExtractFileName(f), judge.Names.Makers)) continue;
        // A folder named for the maker counts as its container only directly below a data place;
        // the same name deeper down may be something else entirely.
        if (!IsDataPlace(ExtractFilePath(f), judge.DataPlaces)) continue;
        for (const std::string& child : ChildFolders(f))
            if (SameAsAny(child, judge.Names.Names)) folders.Add(f + "\\" + child);
    }
    // Copied for the same reason as the folders: AddKey below changes the list.
    std::vector<RegFinding> makerKeys;
    for (const RegFinding& key : keys)
        if (!key.IsValue) makerKeys.push_back(key);
    for (const RegFinding& key : makerKeys) {
        // The shortened path serves the comparison only, so that a key under a user's hive in
        // HKEY_USERS is recognised too; opening and adding use the full path, which still names
        // the hive.
        const std::string path = KeyPathForEvidence(key.Root, key.KeyPath);
        const std::string parent = ExcludeTrailingBackslash(ExtractFilePath(path));
        if (!SameAsAny(ExtractFileName(path), judge.Names.Makers) ||
            !(AsciiSameText(parent, "Software") || AsciiSameText(parent, "Software\\Wow6432Node")))
            continue;
        RegKey open;
        std::vector<std::string> subKeys;
        // A key that cannot be opened leaves the list of subkeys empty, and nothing is added for
        // it.
        if (open.Open(key.Root, CleanKeyPath(key.KeyPath), KEY_ENUMERATE_SUB_KEYS) == ERROR_SUCCESS) open.SubKeyNames(subKeys);
        for (const std::string& sub : subKeys)
            if (SameAsAny(sub, judge.Names.Names)) keys.AddKey(key.Root, CleanKeyPath(key.KeyPath) + "\\" + sub);
    }
}

std::string KeyPathForEvidence(HKEY root, const std::string& keyPath) {
    std::string path = CleanKeyPath(keyPath);
    if (root == HKEY_USERS) {
        // "S-1-5-21-7\Software\Acme" becomes "Software\Acme". A path without a backslash is the
        // hive itself, with nothing below it, and gives an empty text.
        const size_t slash = path.find('\\');
        path = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    }
    return path;
}

}  // namespace quelmar
