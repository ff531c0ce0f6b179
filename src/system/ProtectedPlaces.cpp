#include "system/ProtectedPlaces.h"

#include <shlobj.h>

#include <algorithm>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "win/EnvironmentText.h"
#include "win/Handle.h"
#include "win/RegKey.h"
#include "win/SpecialFolders.h"

namespace quelmar {

namespace {

// ---- Registry ---------------------------------------------------------------------------------

// Roots whose direct keys are hive-level keys (Software, SYSTEM, Control Panel, the user hives):
// each holds the settings of the whole system or of a whole user.
const HKEY kRootsWithProtectedDirectKeys[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG};

// Shared containers: keys that many programs (or Windows itself) fill, so that a term occurring in
// their name says nothing about whose they are. Matched against the end of a key path, part by
// part, wherever it stands: HKEY_LOCAL_MACHINE\Software\Microsoft, a user hive's
// Software\Microsoft, Software\Wow6432Node\Microsoft, Software\Classes\CLSID and CLSID of
// HKEY_CLASSES_ROOT alike.
const char* const kSharedKeyContainers[] = {
    "Software\\Microsoft",                                       // every Microsoft component
    "Software\\Classes",                                         // file types and COM classes
    "Software\\Policies",                                        // group policy of all programs
    "Wow6432Node",                                               // the whole 32-bit view of a key
    "Software\\Microsoft\\Windows",                              // the shell and its parts
    "Software\\Microsoft\\Windows\\CurrentVersion",              // shared by every installed program
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run",         // everything started at logon
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",     // pending first-start actions
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",   // the entries of all programs
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",   // the paths of all programs
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",    // shell settings and folders
    "Software\\Microsoft\\Windows NT",                           // the system's own settings
    "Software\\Microsoft\\Windows NT\\CurrentVersion",           // logon, fonts, profiles
    "CLSID",                                                     // the COM classes of every program
    "Interface",                                                 // the COM interfaces of every program
    "TypeLib",                                                   // the type libraries of every program
    // The control sets hold every driver and service of the system; a term such as "control"
    // or "services" must not take them.
    "SYSTEM\\CurrentControlSet",
    "SYSTEM\\CurrentControlSet\\Control",
    "SYSTEM\\CurrentControlSet\\Services",
    "SYSTEM\\CurrentControlSet\\Enum",
    "SYSTEM\\ControlSet001",
    "SYSTEM\\ControlSet001\\Control",
    "SYSTEM\\ControlSet001\\Services",
    "SYSTEM\\ControlSet001\\Enum",
    "SYSTEM\\ControlSet002",
    "SYSTEM\\ControlSet002\\Control",
    "SYSTEM\\ControlSet002\\Services",
    "SYSTEM\\ControlSet002\\Enum",
};

std::vector<std::string_view> KeyParts(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool EndsWithParts(const std::vector<std::string_view>& parts, const std::vector<std::string_view>& tail) {
    if (tail.empty() || tail.size() > parts.size()) return false;
    const size_t offset = parts.size() - tail.size();
    for (size_t i = 0; i < tail.size(); ++i)
        if (!AsciiSameText(parts[offset + i], tail[i])) return false;
    return true;
}

bool IsSharedContainer(const std::vector<std::string_view>& parts) {
    // The 32-bit view repeats the tree below Wow6432Node: Software\Wow6432Node\Microsoft is the
    // 32-bit Software\Microsoft.
    std::vector<std::string_view> native;
    for (std::string_view p : parts)
        if (!AsciiSameText(p, "Wow6432Node")) native.push_back(p);
    for (const char* entry : kSharedKeyContainers) {
        const std::vector<std::string_view> tail = KeyParts(entry);
        if (EndsWithParts(parts, tail) || EndsWithParts(native, tail)) return true;
    }
    return false;
}

// ---- Folders ----------------------------------------------------------------------------------

// Special folders that hold what many programs or the whole user share, or that the scans walk.
const int kProtectedSpecialFolders[] = {
    CSIDL_WINDOWS,                    // the Windows folder
    CSIDL_SYSTEM,                     // the system folder
    CSIDL_SYSTEMX86,                  // the 32-bit system folder
    CSIDL_PROGRAM_FILES,              // every installed program
    CSIDL_PROGRAM_FILESX86,           // every installed 32-bit program
    CSIDL_PROGRAM_FILES_COMMON,       // components shared between programs
    CSIDL_PROGRAM_FILES_COMMONX86,
    CSIDL_COMMON_APPDATA,             // ProgramData: the machine-wide data of all programs
    CSIDL_PROFILE,                    // the user's profile root
    CSIDL_DESKTOP,                    // the desktops, Start menus and Startup folders are walked
    CSIDL_DESKTOPDIRECTORY,           // by the shortcut pass and hold every program's shortcuts
    CSIDL_COMMON_DESKTOPDIRECTORY,
    CSIDL_STARTMENU,
    CSIDL_COMMON_STARTMENU,
    CSIDL_PROGRAMS,
    CSIDL_COMMON_PROGRAMS,
    CSIDL_STARTUP,
    CSIDL_COMMON_STARTUP,
    CSIDL_APPDATA,                    // AppData Roaming and Local: the data of all the user's programs
    CSIDL_LOCAL_APPDATA,
    CSIDL_PERSONAL,                   // the user's documents
    CSIDL_COMMON_DOCUMENTS,
};

const char kProfileList[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// The Users folder: ProfilesDirectory of the profile list, else the folder of the user's profile.
std::string ProfilesFolder() {
    RegKey key;
    std::string folder;
    if (key.Open(HKEY_LOCAL_MACHINE, kProfileList, KEY_READ) == ERROR_SUCCESS && key.ReadString("ProfilesDirectory", folder))
        return ExpandEnvironmentText(folder);
    const std::string profile = ExcludeTrailingBackslash(SpecialFolderPath(CSIDL_PROFILE));
    return profile.empty() ? std::string() : ExtractFilePath(profile);
}

std::vector<std::string> Subfolders(const std::string& folder) {
    std::vector<std::string> found;
    WIN32_FIND_DATAA fd;
    FindHandle h(FindFirstFileA((IncludeTrailingBackslash(folder) + "*").c_str(), &fd));
    if (!h) return found;
    do {
        const std::string name = fd.cFileName;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            found.push_back(IncludeTrailingBackslash(folder) + name);
    } while (FindNextFileA(h.Get(), &fd));
    return found;
}

bool IsRootPath(const std::string& normal) {
    if (normal.size() == 2 && normal[1] == ':') return true;            // C:
    if (normal.size() > 2 && normal[0] == '\\' && normal[1] == '\\') {  // \\server or \\server\share
        const size_t server = normal.find('\\', 2);
        return server == std::string::npos || normal.find('\\', server + 1) == std::string::npos;
    }
    return false;
}

}  // namespace

bool IsProtectedRegKey(HKEY root, std::string_view keyPath) {
    const std::vector<std::string_view> parts = KeyParts(keyPath);
    if (parts.empty()) return true;   // the root itself
    const bool hiveLevel = std::find(std::begin(kRootsWithProtectedDirectKeys), std::end(kRootsWithProtectedDirectKeys),
                                     root) != std::end(kRootsWithProtectedDirectKeys);
    if (hiveLevel && parts.size() == 1) return true;
    if (root == HKEY_USERS && parts.size() == 2) return true;   // Software, Control Panel, ... of a user hive
    return IsSharedContainer(parts);
}

std::string NormalFolderPath(std::string_view path) {
    std::string p = Trim(path);
    std::replace(p.begin(), p.end(), '/', '\\');
    if (AsciiStartsWithText(p, "\\\\?\\UNC\\")) p = "\\\\" + p.substr(8);
    else if (AsciiStartsWithText(p, "\\\\?\\")) p = p.substr(4);
    if (p.empty()) return p;
    // "C:" alone is the drive's root here, not the current folder of drive C.
    if (p.size() == 2 && p[1] == ':') return p;

    std::string full(p.size() + MAX_PATH, '\0');
    DWORD n = GetFullPathNameA(p.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameA(p.c_str(), DWORD(full.size()), full.data(), nullptr);
    }
    if (n > 0 && n < full.size()) {
        full.resize(n);
        p = full;
    }
    std::string longer(p.size() * 3 + MAX_PATH, '\0');
    n = GetLongPathNameA(p.c_str(), longer.data(), DWORD(longer.size()));
    if (n > 0 && n < longer.size()) {
        longer.resize(n);
        p = longer;
    }
    while (p.size() > 2 && p.back() == '\\') p.pop_back();   // C:\ becomes C:
    return p;
}

void ProtectedFolders::Add(std::string_view path) {
    const std::string normal = NormalFolderPath(path);
    if (normal.empty()) return;
    for (const std::string& p : paths_)
        if (AsciiSameText(p, normal)) return;
    paths_.push_back(normal);
}

ProtectedFolders ProtectedFolders::Current() {
    ProtectedFolders f;
    f.Add(WindowsFolder());
    f.Add(SystemFolder());
    f.Add(ProgramFilesFolder());   // the folder the fast scan walks
    for (int csidl : kProtectedSpecialFolders) f.Add(SpecialFolderPath(csidl));
    // The Users folder and every profile root in it (Public, Default and each user's), and the
    // profiles the system keeps elsewhere.
    const std::string users = ProfilesFolder();
    if (!users.empty()) {
        f.Add(users);
        for (const std::string& profile : Subfolders(users)) f.Add(profile);
    }
    RegKey list;
    if (list.Open(HKEY_LOCAL_MACHINE, kProfileList, KEY_READ) == ERROR_SUCCESS) {
        std::vector<std::string> sids;
        list.SubKeyNames(sids);   // the profiles read before an error still count
        for (const std::string& sid : sids) {
            RegKey entry;
            std::string path;
            if (entry.Open(list.Get(), sid, KEY_READ) == ERROR_SUCCESS && entry.ReadString("ProfileImagePath", path))
                f.Add(ExpandEnvironmentText(path));
        }
    }
    return f;
}

bool ProtectedFolders::Protects(std::string_view path) const {
    const std::string normal = NormalFolderPath(path);
    if (normal.empty() || IsRootPath(normal)) return true;
    const std::string inside = normal + '\\';
    for (const std::string& p : paths_)
        if (AsciiSameText(p, normal) || AsciiStartsWithText(p, inside)) return true;
    return false;
}

bool IsProtectedFolder(std::string_view path) { return ProtectedFolders::Current().Protects(path); }

}  // namespace quelmar
