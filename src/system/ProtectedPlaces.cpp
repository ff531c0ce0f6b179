#include "system/ProtectedPlaces.h"

#include <shlobj.h>

#include <algorithm>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "system/VersionInfo.h"
#include "win/EnvironmentText.h"
#include "win/Handle.h"
#include "win/ModulePath.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

// ---- Registry ---------------------------------------------------------------------------------

// Shared containers: keys that many programs (or Windows itself) fill, so that a term occurring in
// their name says nothing about whose they are. Matched against the end of a key path, part by
// part, wherever it stands: HKEY_LOCAL_MACHINE\Software\Microsoft, a user hive's
// Software\Microsoft, Software\Wow6432Node\Microsoft, Software\Classes\CLSID and CLSID of
// HKEY_CLASSES_ROOT alike. The keys below them are still a program's own, unless the system's
// (kSystemKeys).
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
    "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",  // the use counts of shared files
    "Software\\Microsoft\\Windows NT",                           // the system's own settings
    "Software\\Microsoft\\Windows NT\\CurrentVersion",           // logon, fonts, profiles
    "CLSID",                                                     // the COM classes of every program
    "Interface",                                                 // the COM interfaces of every program
    "TypeLib",                                                   // the type libraries of every program
    "AppID",                                                     // the COM servers of every program
};

enum class Hive { Machine, User, Any };

struct SystemKey {
    Hive Scope;
    const char* Path;   // below the hive
    const char* Why;
};

// The system's subtrees: neither they nor anything below them is a program's leftover, whatever
// their names hold.
const SystemKey kSystemKeys[] = {
    {Hive::Machine, "SYSTEM", "drivers, services and every control set the system starts with"},
    {Hive::Machine, "SAM", "the user accounts"},
    {Hive::Machine, "SECURITY", "the security policy and secrets"},
    {Hive::Machine, "HARDWARE", "the hardware found at start"},
    {Hive::Machine, "BCD00000000", "the boot configuration"},
    {Hive::Any, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", "the shell and what runs at logon"},
    {Hive::Any, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", "libraries loaded into every program"},
    {Hive::Machine, "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", "where each profile lies"},
    {Hive::Machine, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Svchost", "the groups of the system's services"},
    {Hive::Any, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies", "the administrator's policies"},
    {Hive::Any, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "where the user's folders lie"},
    {Hive::Any, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
     "where the user's folders lie"},
    {Hive::Machine, "Software\\Microsoft\\Windows\\CurrentVersion\\Component Based Servicing",
     "the state of the system's own updates"},
    {Hive::Machine, "Software\\Microsoft\\Windows\\CurrentVersion\\SideBySide", "the side-by-side components"},
    {Hive::Machine, "Software\\Microsoft\\Windows\\CurrentVersion\\Setup", "the system's setup state"},
    {Hive::Any, "Software\\Microsoft\\Cryptography", "keys and cryptographic providers"},
    {Hive::Any, "Software\\Microsoft\\SystemCertificates", "the trusted certificates"},
    {Hive::Any, "Software\\Wine", "the platform's own settings under Wine: its drivers and this prefix's seal"},
    {Hive::User, "Control Panel", "the user's desktop, mouse and keyboard settings"},
    {Hive::User, "Keyboard Layout", "the user's keyboard layouts"},
};

// The shell's own classes below a classes root (HKEY_CLASSES_ROOT, Software\Classes of a hive):
// how the system starts programs, opens shortcuts and shows folders.
const char* const kShellClassKeys[] = {
    "exefile", "lnkfile", "Applications", "batfile", "cmdfile", "comfile", "dllfile", "sysfile", "piffile",
    "scrfile", "regfile", "Msi.Package", "Folder", "Directory", "Drive", "*", "AllFilesystemObjects",
    "DesktopBackground", "Unknown", "InternetShortcut", "SystemFileAssociations", "http", "https", "ftp", "mailto",
    ".exe", ".lnk", ".dll", ".bat", ".cmd", ".com", ".sys", ".msi", ".reg", ".scr", ".pif", ".url",
};

// COM registrations below a classes root: a registration (its GUID key) may be a program's own,
// but the keys inside one (InprocServer32, ProgID, a type library's version) say nothing about
// whose it is, and a term such as "server" would take them from every class.
const char* const kComContainers[] = {"CLSID", "Interface", "TypeLib", "AppID"};

// Keys whose values are named by the paths of files and folders of every program. Matched against
// the end of the key path like the containers.
const char* const kSharedValueKeys[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",          // use counts of shared files
    "Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\Folders",  // folders made by installers
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",           // where programs are started from
    "Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache",               // display names of started programs
    "Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache",     // the same on later systems
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers",  // compatibility modes
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Compatibility Assistant\\Store",
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Compatibility Assistant\\Persisted",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FeatureUsage\\AppSwitched",  // start counts
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FeatureUsage\\ShowJumpView",
};

using Parts = std::vector<std::string_view>;

Parts KeyParts(std::string_view path) {
    Parts parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The 32-bit view repeats the tree below Wow6432Node: Software\Wow6432Node\Microsoft is the
// 32-bit Software\Microsoft.
Parts NativeParts(const Parts& parts) {
    Parts native;
    for (std::string_view p : parts)
        if (!AsciiSameText(p, "Wow6432Node")) native.push_back(p);
    return native;
}

bool EndsWithParts(const Parts& parts, const Parts& tail) {
    if (tail.empty() || tail.size() > parts.size()) return false;
    const size_t offset = parts.size() - tail.size();
    for (size_t i = 0; i < tail.size(); ++i)
        if (!AsciiSameText(parts[offset + i], tail[i])) return false;
    return true;
}

bool StartsWithParts(const Parts& parts, size_t from, const Parts& head) {
    if (from > parts.size() || head.size() > parts.size() - from) return false;
    for (size_t i = 0; i < head.size(); ++i)
        if (!AsciiSameText(parts[from + i], head[i])) return false;
    return true;
}

template <size_t N>
bool EndsWithAny(const Parts& parts, const char* const (&table)[N]) {
    for (const char* entry : table)
        if (EndsWithParts(parts, KeyParts(entry))) return true;
    return false;
}

template <size_t N>
bool IsOneOf(std::string_view name, const char* const (&table)[N]) {
    for (const char* entry : table)
        if (AsciiSameText(name, entry)) return true;
    return false;
}

bool IsScannedRoot(HKEY root) {
    return root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE || root == HKEY_USERS;
}

// Where a hive's own keys begin in the (native) parts: 0 for the machine and the current user,
// 1 below a user hive of HKEY_USERS; npos for the classes root.
size_t HiveStart(HKEY root) {
    if (root == HKEY_LOCAL_MACHINE || root == HKEY_CURRENT_USER) return 0;
    if (root == HKEY_USERS) return 1;
    return std::string_view::npos;
}

// Where the classes begin in the (native) parts, or npos when the key is in no classes root.
size_t ClassesStart(HKEY root, const Parts& parts) {
    if (root == HKEY_CLASSES_ROOT) return 0;
    const size_t hive = HiveStart(root);
    if (hive == std::string_view::npos) return hive;
    if (root == HKEY_USERS && !parts.empty() && AsciiEndsWithText(parts[0], "_Classes")) return 1;
    if (StartsWithParts(parts, hive, {"Software", "Classes"})) return hive + 2;
    return std::string_view::npos;
}

bool IsInSystemKeyTable(HKEY root, const Parts& parts) {
    const size_t hive = HiveStart(root);
    if (hive == std::string_view::npos) return false;
    if (root == HKEY_USERS && !parts.empty() && AsciiEndsWithText(parts[0], "_Classes")) return false;
    for (const SystemKey& k : kSystemKeys) {
        if (k.Scope == Hive::Machine && root != HKEY_LOCAL_MACHINE) continue;
        if (k.Scope == Hive::User && root == HKEY_LOCAL_MACHINE) continue;
        if (StartsWithParts(parts, hive, KeyParts(k.Path))) return true;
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
    CSIDL_PERSONAL,                   // the user's documents, pictures, music and videos
    CSIDL_COMMON_DOCUMENTS,
    CSIDL_MYPICTURES,
    CSIDL_MYMUSIC,
    CSIDL_MYVIDEO,
    CSIDL_COMMON_PICTURES,
    CSIDL_COMMON_MUSIC,
    CSIDL_COMMON_VIDEO,
    CSIDL_TEMPLATES,                  // the user's document templates
    CSIDL_FAVORITES,                  // the user's links
};

struct WindowsSubtree {
    const char* Path;   // below the Windows folder
    const char* Why;
};

// Subtrees of the Windows folder that are the system's as a whole: nothing in them is a leftover,
// is deleted, or has its processes ended, whatever its name.
const WindowsSubtree kWindowsSubtrees[] = {
    {"System32\\config", "the registry's hive files"},
    {"System32\\drivers", "the device drivers the system starts with"},
    {"System32\\DriverStore", "every driver package the system can install"},
    {"System32\\catroot", "the signatures of the system's files"},
    {"System32\\catroot2", "the signatures of the system's files"},
    {"System32\\wbem", "the system's management service"},
    {"System32\\spool", "the printer drivers and print queues"},
    {"SysWOW64\\wbem", "the system's management service (32-bit)"},
    {"Fonts", "the fonts every program draws with"},
    {"Installer", "the packages installed programs are repaired and removed with"},
    {"WinSxS", "the side-by-side components of the system and of every program"},
    {"servicing", "the system's own update machinery"},
    {"assembly", "the global assembly cache of every .NET program"},
    {"Microsoft.NET", "the .NET runtime"},
    {"Boot", "the system's start-up files"},
    {"inf", "the setup information of every device"},
    {"Globalization", "the system's language data"},
    {"IME", "the input methods"},
    {"PolicyDefinitions", "the administrator's policy templates"},
    {"Resources", "the system's themes"},
    {"security", "the security database"},
    {"SoftwareDistribution", "the system's update downloads"},
    {"SystemApps", "the system's own apps"},
    {"SystemResources", "the system's own resources"},
};

// A folder under the Windows folder is the system's when it holds a file the system's maker
// wrote; a folder with more entries than this is taken as the system's without reading them all.
constexpr int kMaxEntriesReadForOwner = 5000;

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
    WIN32_FIND_DATAW fd;
    FindHandle h(FindFirstFileW(ToWide(IncludeTrailingBackslash(folder) + "*").c_str(), &fd));
    if (!h) return found;
    do {
        const std::string name = FromWide(fd.cFileName);
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            found.push_back(IncludeTrailingBackslash(folder) + name);
    } while (FindNextFileW(h.Get(), &fd));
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

// Whether a folder tree holds a file the system's maker wrote; links are not followed.
bool HoldsMicrosoftFile(const std::string& folder, int& budget) {
    WIN32_FIND_DATAW fd;
    FindHandle h(FindFirstFileW(ToWide(folder + "\\*").c_str(), &fd));
    if (!h) return false;
    do {
        if (--budget < 0) return true;
        const std::string name = FromWide(fd.cFileName);
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (HoldsMicrosoftFile(path, budget)) return true;
        } else if (IsMicrosoftFile(path)) {
            return true;
        }
    } while (FindNextFileW(h.Get(), &fd));
    return false;
}

void AddUnique(std::vector<std::string>& list, std::string normal) {
    if (normal.empty()) return;
    for (const std::string& p : list)
        if (AsciiSameText(p, normal)) return;
    list.push_back(std::move(normal));
}

}  // namespace

// ---- Registry ---------------------------------------------------------------------------------

bool IsSystemRegKey(HKEY root, std::string_view keyPath) {
    if (!IsScannedRoot(root)) return true;   // HKEY_CURRENT_CONFIG is the hardware profile, the others are no store
    const Parts parts = NativeParts(KeyParts(keyPath));
    if (IsInSystemKeyTable(root, parts)) return true;
    const size_t classes = ClassesStart(root, parts);
    if (classes == std::string_view::npos || classes >= parts.size()) return false;
    // Applications holds one key per program's executable: the container is the shell's, a
    // program's own key inside it is that program's.
    if (AsciiSameText(parts[classes], "Applications")) return parts.size() <= classes + 1;
    if (IsOneOf(parts[classes], kShellClassKeys)) return true;
    return IsOneOf(parts[classes], kComContainers) && parts.size() >= classes + 3;
}

bool IsProtectedRegKey(HKEY root, std::string_view keyPath) {
    const Parts parts = KeyParts(keyPath);
    if (parts.empty() || !IsScannedRoot(root)) return true;   // a root itself
    if (root != HKEY_CLASSES_ROOT && parts.size() == 1) return true;   // Software, SYSTEM, a user hive
    if (root == HKEY_USERS && parts.size() == 2) return true;          // Software, Control Panel, ... of a user hive
    if (EndsWithAny(parts, kSharedKeyContainers) || EndsWithAny(NativeParts(parts), kSharedKeyContainers)) return true;
    return IsSystemRegKey(root, keyPath);
}

bool IsSharedValueKey(HKEY root, std::string_view keyPath) {
    (void)root;   // the keys are the same under every root that holds them
    return EndsWithAny(NativeParts(KeyParts(keyPath)), kSharedValueKeys);
}

bool IsFullPathName(std::string_view name) {
    if (name.size() >= 3 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
        name[1] == ':' && (name[2] == '\\' || name[2] == '/'))
        return true;
    return name.size() > 2 && name[0] == '\\' && name[1] == '\\';
}

bool MayBeValueFinding(HKEY root, std::string_view keyPath, std::string_view valueName, const StringList& foundFolders) {
    const bool shared = IsSharedValueKey(root, keyPath) || (IsFullPathName(valueName) && IsProtectedRegKey(root, keyPath));
    if (!shared) return true;
    if (!IsFullPathName(valueName)) return false;
    for (const std::string& folder : foundFolders) {
        const std::string f = ExcludeTrailingBackslash(folder);
        if (f.empty()) continue;
        if (AsciiSameText(valueName, f) || AsciiStartsWithText(valueName, f + "\\")) return true;
    }
    return false;
}

// ---- Files and folders ------------------------------------------------------------------------

std::string NormalFolderPath(std::string_view path) {
    std::string p = Trim(path);
    std::replace(p.begin(), p.end(), '/', '\\');
    if (AsciiStartsWithText(p, "\\\\?\\UNC\\")) p = "\\\\" + p.substr(8);
    else if (AsciiStartsWithText(p, "\\\\?\\")) p = p.substr(4);
    if (p.empty()) return p;
    // "C:" alone is the drive's root here, not the current folder of drive C.
    if (p.size() == 2 && p[1] == ':') return p;

    const std::wstring wide = ToWide(p);
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n > 0) {
        std::wstring full(n, L'\0');
        n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
        if (n > 0 && n < full.size()) {
            full.resize(n);
            // Only a short (8.3) name differs from its long one, and every such name holds a "~";
            // the long name is asked for only then, since each part of the path costs a lookup.
            n = full.find(L'~') == std::wstring::npos ? 0 : GetLongPathNameW(full.c_str(), nullptr, 0);
            if (n > 0) {
                std::wstring longer(n, L'\0');
                const DWORD got = GetLongPathNameW(full.c_str(), longer.data(), n);
                if (got > 0 && got < n) {
                    longer.resize(got);
                    full = longer;
                }
            }
            p = FromWide(full);
        }
    }
    while (p.size() > 2 && p.back() == '\\') p.pop_back();   // C:\ becomes C:
    return p;
}

bool IsSameOrInside(std::string_view path, std::string_view folder) {
    if (folder.empty()) return false;
    if (AsciiSameText(path, folder)) return true;
    return path.size() > folder.size() && AsciiStartsWithText(path, folder) &&
           (path[folder.size()] == '\\' || folder.back() == '\\');
}

void ProtectedPlaces::AddPlace(std::string_view path) { AddUnique(places_, NormalFolderPath(path)); }

void ProtectedPlaces::AddSubtree(std::string_view path) { AddUnique(subtrees_, NormalFolderPath(path)); }

bool ProtectedPlaces::IsPlaceOrRoot(const std::string& normal) const {
    if (normal.empty() || IsRootPath(normal)) return true;
    for (const std::string& p : places_)
        if (IsSameOrInside(p, normal)) return true;
    return false;
}

ProtectedPlaces ProtectedPlaces::Current(OtherPrograms others, const std::vector<std::string>& ownFolders) {
    ProtectedPlaces f;
    f.windows_ = NormalFolderPath(quelmar::WindowsFolder());
    f.AddPlace(f.windows_);
    f.AddPlace(SystemFolder());
    f.AddPlace(ProgramFilesFolder());   // the folder the fast scan walks
    for (int csidl : kProtectedSpecialFolders) f.AddPlace(SpecialFolderPath(csidl));
    f.AddPlace(DownloadsFolder());
    f.AddPlace(PublicDownloadsFolder());
    // The Users folder and every profile root in it (Public, Default and each user's), and the
    // profiles the system keeps elsewhere.
    const std::string users = ProfilesFolder();
    if (!users.empty()) {
        f.AddPlace(users);
        for (const std::string& profile : Subfolders(users)) f.AddPlace(profile);
    }
    RegKey list;
    if (list.Open(HKEY_LOCAL_MACHINE, kProfileList, KEY_READ) == ERROR_SUCCESS) {
        std::vector<std::string> sids;
        list.SubKeyNames(sids);   // the profiles read before an error still count
        for (const std::string& sid : sids) {
            RegKey entry;
            std::string path;
            if (entry.Open(list.Get(), sid, KEY_READ) == ERROR_SUCCESS && entry.ReadString("ProfileImagePath", path))
                f.AddPlace(ExpandEnvironmentText(path));
        }
    }
    if (!f.windows_.empty())
        for (const WindowsSubtree& s : kWindowsSubtrees) f.AddSubtree(f.windows_ + "\\" + s.Path);
    // This program and its backups: a term such as "Backup" must not take the store, and a found
    // folder must not be copied into a store inside it.
    f.AddSubtree(ExecutableFolder());
    for (const std::string& own : ownFolders) f.AddSubtree(own);
    // Another program's entry that names a drive, a system folder or Program Files itself says
    // nothing about where that program lies; its uninstaller file still counts.
    others.DropFolders([&](const std::string& folder) { return f.IsPlaceOrRoot(folder); });
    f.others_ = std::move(others);
    return f;
}

bool ProtectedPlaces::IsSystemOwned(const std::string& normal) const {
    const DWORD attributes = GetFileAttributesW(ToWide(normal).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return IsMicrosoftFile(normal);
    int budget = kMaxEntriesReadForOwner;
    return HoldsMicrosoftFile(normal, budget);
}

const char* ProtectedPlaces::ProtectionReason(std::string_view path) const {
    const std::string normal = NormalFolderPath(path);
    if (normal.empty() || IsRootPath(normal)) return "a drive root";
    for (const std::string& p : places_)
        if (IsSameOrInside(p, normal)) return "a system or profile folder, or a folder that holds one";
    for (const std::string& s : subtrees_) {
        if (IsSameOrInside(normal, s)) return "inside a protected folder of Windows or of Quelmar";
        if (IsSameOrInside(s, normal)) return "holds a protected folder of Windows or of Quelmar";
    }
    if (others_.HoldsPath(normal)) return "belongs to another installed program";
    if (IsSameOrInside(normal, windows_) && IsSystemOwned(normal)) return "a part of Windows";
    return nullptr;
}

bool ProtectedPlaces::Protects(std::string_view path) const { return ProtectionReason(path) != nullptr; }

const char* ProtectedPlaces::KeyProtectionReason(HKEY root, std::string_view keyPath) const {
    if (IsSystemRegKey(root, keyPath)) return "a key of Windows";
    if (IsProtectedRegKey(root, keyPath)) return "a top-level or shared key";
    if (others_.HoldsKey(root, keyPath)) return "a key of another installed program";
    return nullptr;
}

bool ProtectedPlaces::ProtectsKey(HKEY root, std::string_view keyPath) const {
    return KeyProtectionReason(root, keyPath) != nullptr;
}

const char* ProtectedPlaces::ValueProtectionReason(HKEY root, std::string_view keyPath,
                                                   std::string_view valueName) const {
    if (IsSystemRegKey(root, keyPath)) return "a value of Windows";
    if (others_.HoldsKey(root, keyPath)) return "a value of another installed program";
    if (IsFullPathName(valueName) && Protects(valueName)) return "names a protected file or folder";
    return nullptr;
}

bool ProtectedPlaces::ProtectsValue(HKEY root, std::string_view keyPath, std::string_view valueName) const {
    return ValueProtectionReason(root, keyPath, valueName) != nullptr;
}

std::vector<std::string> ProtectedPlaces::FolderPaths() const {
    std::vector<std::string> all = places_;
    all.insert(all.end(), subtrees_.begin(), subtrees_.end());
    return all;
}

bool IsProtectedFolder(std::string_view path) { return ProtectedPlaces::Current().Protects(path); }

}  // namespace quelmar
