/*
 * Finds what removed programs left behind by comparing folders, registry keys, shortcuts and file
 * references with evidence of the programs still in use. PrepareLeftoverScan splits the listed
 * entries into dead and living and gathers names, makers and paths of the living ones. Scanner
 * then goes through each kind of place, skips protected ones, collects facts about a candidate and
 * leaves the verdict to JudgeDataPlace or JudgeReference. References to missing files are certain
 * findings, while data folders and Software keys judged by name, content and age are likely ones.
 * LeftoverReviewList turns that difference into checked and unchecked rows.
 */
#include "engine/LeftoverScan.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "discovery/FindingEvidence.h"
#include "engine/FindingJudge.h"
#include "discovery/ShellLink.h"
#include "inventory/InstallerKind.h"
#include "inventory/OtherListedPrograms.h"
#include "inventory/ProgramEntries.h"
#include "system/ProcessControl.h"
#include "system/ProcessList.h"
#include "system/RemovalPath.h"
#include "win/EnvironmentText.h"
#include "win/ChildFolders.h"
#include "win/RegKey.h"
#include "win/RegistryView.h"
#include "win/ShellFolders.h"
#include "win/TextFile.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

// PathValues skips the first 8 characters of kAppPaths, kRun and kSharedDlls, the length of
// "Software", to put the rest behind another root. These three must therefore keep starting with
// that word.
constexpr const char* kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr const char* kMuiCache = "Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache";
constexpr const char* kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Folders and keys of Windows and of the hardware's makers that live in the places programs keep
// their data, with no Uninstall entry of their own.
const char* const kSystemNames[] = {
    "Microsoft", "Windows", "Windows NT", "WindowsPowerShell", "Internet Explorer", "Common Files", "Microsoft.NET",
    "Package Cache", "Packages", "Temp", "Wine", "Reference Assemblies", "MSBuild", "Uninstall Information",
    "Classes", "Policies", "Wow6432Node", "WOW6432Node", "Clients", "RegisteredApplications", "ODBC", "Khronos",
    "Intel", "NVIDIA Corporation", "NVIDIA", "AMD", "ATI Technologies", "Realtek", "Synaptics", "Dolby", "DTS",
    "Conexant", "IDT", "Qualcomm", "Broadcom", "VirtualStore", "CrashDumps", "D3DSCache", "Comms", "History",
    "Publishers", "ConnectedDevicesPlatform", "PlaceholderTileLogoFolder", "Application Data", "Desktop",
    "Documents", "Favorites", "Start Menu", "Templates", "Programs", "Partner", "OEM", "DefaultUserEnvironment",
    "Mozilla", "Registered Applications", "System", "Services", "SpeechEngines", "SoftwareDistribution", "ssh",
    "USOPrivate", "USOShared", "PeerDistRepub", "ElevatedDiagnostics",
    // Wine's own default registry.
    "Borland",
};

// Three beginnings are enough to match, so "Microsoft Games" counts as a system name. The table
// needs the whole name: "AMD" matches, "AMD Tools" does not.
bool IsSystemName(std::string_view name) {
    // "regid.1991-06.com.microsoft": the software identification tags Windows keeps.
    if (AsciiStartsWithText(name, "Microsoft") || AsciiStartsWithText(name, "Windows") || AsciiStartsWithText(name, "regid."))
        return true;
    for (const char* system : kSystemNames)
        if (AsciiSameText(name, system)) return true;
    return false;
}

int DaysSince(const FILETIME& time) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    // A time in the future counts as touched today; without this test the unsigned subtraction
    // would wrap round to a huge age.
    if (ticks(now) <= ticks(time)) return 0;
    // A FILETIME counts steps of 100 nanoseconds, 10,000,000 to the second. The division drops
    // part days, so 36 hours give 1. A zero time, where nothing was dated, counts from 1601 and
    // gives a very large number.
    return int((ticks(now) - ticks(time)) / (10000000ull * 86400));
}

// What the file system says about a path a reference names.
NamedTarget TargetOf(const std::string& path) {
    NamedTarget t;
    t.Path = path;
    // A file missing from a removable or network drive may only be out of reach, so a path counts
    // as local on a fixed drive alone. The first three characters, such as "D:\", are the root
    // GetDriveTypeA expects, and IsFullLocalPath is tested before they are cut.
    t.FullLocalPath = IsFullLocalPath(path) && GetDriveTypeA((path.substr(0, 3)).c_str()) == DRIVE_FIXED;
    t.Exists = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    return t;
}

// The program a command line starts, expanded; "" when it names no full path.
std::string CommandTarget(const std::string& command) {
    // Variables are expanded before the program is split off, because the drive letter may come
    // from one, as in %ProgramFiles%\Acme\a.exe.
    const std::string program = Trim(CommandProgram(Trim(ExpandEnvironmentText(command))));
    // The colon in second place demands a drive letter. A bare "rundll32.exe" or a network path
    // gives "", which callers take as no evidence either way.
    return program.size() > 3 && program[1] == ':' ? program : std::string();
}

std::string ReadDefault(HKEY root, const std::string& path) {
    RegKey key;
    std::string value;
    // The empty name asks for the key's default value. A missing key or value gives "", the same
    // as an empty one.
    if (key.Open(root, path, KEY_READ) == ERROR_SUCCESS) key.ReadString("", value);
    return value;
}

std::vector<std::string> SubKeys(HKEY root, const std::string& path) {
    RegKey key;
    std::vector<std::string> names;
    // A key that cannot be opened gives an empty list, so callers loop over nothing and need no
    // test of their own.
    if (key.Open(root, path, KEY_READ) == ERROR_SUCCESS) key.SubKeyNames(names);
    return names;
}

std::vector<std::string> Values(HKEY root, const std::string& path) {
    RegKey key;
    std::vector<std::string> names;
    if (key.Open(root, path, KEY_READ) == ERROR_SUCCESS) key.ValueNames(names);
    return names;
}

// The full paths the string values of a key and its subkeys (three levels) name, and the newest
// change of any of them.
void ReadKeyTree(HKEY root, const std::string& path, int depth, std::vector<std::string>& paths, FILETIME& newest) {
    RegKey key;
    if (key.Open(root, path, KEY_READ) != ERROR_SUCCESS) return;
    FILETIME written{};
    // The write time covers the key's own values and its direct subkeys, not changes deeper down,
    // so the newest time is carried through the recursion.
    if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, &written) == ERROR_SUCCESS &&
        CompareFileTime(&written, &newest) > 0)
        newest = written;
    std::vector<std::string> names;
    key.ValueNames(names);
    for (const std::string& name : names) {
        std::string data;
        // Values that cannot be read as a string are passed over.
        if (!key.ReadString(name, data)) continue;
        data = Trim(ExpandEnvironmentText(data));
        // Accepts data that begins with a drive path and is longer than a bare root:
        // "C:\Acme\data\" is stored as "C:\Acme\data", while "C:\" and a quoted command line are
        // left out.
        if (data.size() > 3 && data[1] == ':' && data[2] == '\\') paths.push_back(ExcludeTrailingBackslash(data));
    }
    // A depth of 3 reads the key itself and three levels below it.
    if (depth == 0) return;
    std::vector<std::string> subkeys;
    key.SubKeyNames(subkeys);
    for (const std::string& sub : subkeys) ReadKeyTree(root, path + "\\" + sub, depth - 1, paths, newest);
}

// Every file below `folder` (links not entered, at most `budget` entries), for `visit`.
void WalkFiles(const std::string& folder, int& budget, const std::function<void(const std::string&, const WIN32_FIND_DATAA&)>& visit) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        // The budget is shared by all levels through the reference. It turns negative only when
        // entries were left unread, so a caller can tell a cut walk from one that used the budget
        // exactly.
        if (--budget < 0) break;
        const std::string path = folder + "\\" + name;
        // Folders are passed to visit as well as files, so a visitor that wants files has to test
        // the attribute.
        visit(path, data);
        // A link is visited but not entered, because it could lead out of the folder or back to a
        // parent and loop.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            WalkFiles(path, budget, visit);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

}  // namespace

std::vector<ShortcutLink> StartMenuAndDesktopShortcuts() {
    std::vector<ShortcutLink> links;
    for (const int csidl : {CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU, CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY}) {
        const std::string folder = ExcludeTrailingBackslash(SpecialFolderPath(csidl));
        // An empty path would make the walk start at "\*", the root of the current drive.
        if (folder.empty()) continue;
        // Each of the four places gets its own budget, so a crowded Start Menu does not use up the
        // desktop's share.
        int budget = 20000;
        WalkFiles(folder, budget, [&](const std::string& path, const WIN32_FIND_DATAA& data) {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
            // The target may be empty; both users of this list skip such a link.
            if (AsciiEndsWithText(path, ".lnk")) links.push_back({path, GetShortcutTarget(path)});
        });
    }
    return links;
}

namespace {

// The programs of the services and of the scheduled tasks (their definitions' <Command>).
void AddServicesAndTasks(std::vector<std::string>& paths) {
    if (SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE)) {
        DWORD needed = 0, count = 0, resume = 0;
        // The first call has no buffer and serves to learn the size needed. The second gets 1024
        // bytes more, in case a service is added between the two.
        EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32 | SERVICE_DRIVER, SERVICE_STATE_ALL, nullptr, 0,
                              &needed, &count, &resume, nullptr);
        std::vector<BYTE> buffer(needed + 1024);
        // The resume value says where an enumeration continues, so it goes back to zero for the
        // second call to start at the first service.
        resume = 0;
        if (EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32 | SERVICE_DRIVER, SERVICE_STATE_ALL,
                                  buffer.data(), DWORD(buffer.size()), &needed, &count, &resume, nullptr)) {
            const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
            for (DWORD i = 0; i < count; ++i) {
                SC_HANDLE service = OpenServiceW(manager, services[i].lpServiceName, SERVICE_QUERY_CONFIG);
                // A service that may not be queried is left out, and the others are still read.
                if (!service) continue;
                DWORD size = 0;
                QueryServiceConfigW(service, nullptr, 0, &size);
                std::vector<BYTE> config(size + 16);
                if (QueryServiceConfigW(service, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config.data()), DWORD(config.size()), &size)) {
                    const auto* c = reinterpret_cast<const QUERY_SERVICE_CONFIGW*>(config.data());
                    if (c->lpBinaryPathName) {
                        // Driver paths that start without a drive letter come back empty and add
                        // nothing.
                        const std::string program = CommandTarget(FromWide(c->lpBinaryPathName));
                        if (!program.empty()) paths.push_back(program);
                    }
                }
                CloseServiceHandle(service);
            }
        }
        CloseServiceHandle(manager);
    }
    int budget = 5000;
    WalkFiles(SystemFolder() + "\\Tasks", budget, [&](const std::string& path, const WIN32_FIND_DATAA& data) {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
        std::string text;
        if (ReadTextFile(path, text, 1 << 20) != ERROR_SUCCESS) return;
        // Task definitions are UTF-16 XML; the tags and a local path read as ASCII once the zero
        // bytes are dropped.
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        // Reads each <Command> of a task that has several. A tag without its end stops the search
        // in that file.
        for (size_t at = text.find("<Command>"); at != std::string::npos; at = text.find("<Command>", at + 1)) {
            const size_t end = text.find("</Command>", at);
            if (end == std::string::npos) break;
            // The 9 is the length of "<Command>". The added quotes make a path with spaces, such
            // as C:\Program Files\Acme\a.exe, count as one program and not end at "C:\Program".
            const std::string program = CommandTarget("\"" + Trim(text.substr(at + 9, end - at - 9)) + "\"");
            if (!program.empty()) paths.push_back(program);
        }
    });
}

// One pass over all kinds of leftovers, collecting into found_. It keeps references to its
// arguments, so they must outlive it, and living_ refers into the setup itself. Protection is
// tested before a finding is added, either in the judging method or in the loop that calls AddKey.
class Scanner {
public:
    Scanner(const LeftoverScanSetup& setup, const ProtectedPlaces& places, const UserDocumentFolders& documents,
            const std::atomic<bool>& cancel)
        : setup_(setup), living_(setup.Living), places_(places), documents_(documents), cancel_(cancel) {}

    std::vector<LeftoverFinding> Run() {
        DeadEntries();
        // Cancel is looked at between the steps, not inside them. A cancelled run returns the
        // findings made so far, so the caller has to test the flag before using them.
        if (!cancel_) DataFolders();
        if (!cancel_) SoftwareKeys();
        if (!cancel_) DeadShortcuts();
        if (!cancel_) FileTypes();
        if (!cancel_) PathValues();
        // Groups the findings by program without regard to letter case, certain ones first within
        // a program. The stable sort keeps the order of discovery among equals.
        std::stable_sort(found_.begin(), found_.end(), [](const LeftoverFinding& a, const LeftoverFinding& b) {
            const std::string x = AsciiLowerCase(a.Program), y = AsciiLowerCase(b.Program);
            if (x != y) return x < y;
            return a.Certain && !b.Certain;
        });
        return found_;
    }

private:
    void DeadEntries() {
        for (const ProgramRecord& p : setup_.DeadEntries) {
            // The entry was read through a particular registry view, so its path is put into that
            // view's form before it is tested and reported.
            const std::string path = PathInOwnView(p.KeyRoot, CleanKeyPath(p.KeyPath), p.KeyView);
            if (places_.ProtectsKey(p.KeyRoot, path)) continue;
            AddKey(p.KeyRoot, path, p.DisplayName, true, "its uninstaller and its install folder are gone");
        }
    }

    // The folders directly in a data place, and inside a living maker's folder there.
    void DataFolders() {
        for (const std::string& place : setup_.DataPlaces) {
            // Start Menu folders hold shortcuts, and DeadShortcuts judges those one by one by
            // their targets.
            if (IsStartMenuPlace(place)) continue;
            for (const std::string& name : ChildFolders(place)) {
                const std::string path = place + "\\" + name;
                // A data place lying inside another is no candidate itself; its contents are
                // judged when the outer loop reaches it.
                if (IsDataPlace(path, setup_.DataPlaces) || IsSystemName(name)) continue;
                if (NamedForLivingMaker(name, living_)) {
                    // A living maker's own folder is not judged, only the folders directly inside
                    // it: with "Acme" still in use, "Acme\OldTool" can be a leftover while "Acme"
                    // stays.
                    for (const std::string& inner : ChildFolders(path)) JudgeFolder(path + "\\" + inner, inner, name);
                } else {
                    JudgeFolder(path, name, "");
                }
            }
        }
    }

    void JudgeFolder(const std::string& path, const std::string& name, const std::string& maker) {
        if (places_.Protects(path) || SharedWithTheMaker(name, maker)) return;
        DataPlaceCandidate c;
        c.Path = path;
        c.Name = name;
        c.UserData = documents_.Holds(path);
        // The loop has already dropped system names at the top level, so this can be true only for
        // a folder inside a maker's folder.
        c.SystemPlace = IsSystemName(name);
        FILETIME newest{};
        int budget = 5000;
        WalkFiles(path, budget, [&](const std::string& file, const WIN32_FIND_DATAA& data) {
            if (CompareFileTime(&data.ftLastWriteTime, &newest) > 0) newest = data.ftLastWriteTime;
            // The last 4 characters, ".exe", are cut before the comparison, so AcmeSync.exe is
            // looked up as "AcmeSync". One such program is enough to mark the folder.
            if (AsciiEndsWithText(file, ".exe") && NamedForLiving(ExtractFileName(file).substr(0, ExtractFileName(file).size() - 4), living_))
                c.HoldsLivingExecutable = true;
        });
        // A folder too big to read through may be in use: it is not judged by its age.
        c.DaysSinceTouched = budget < 0 ? 0 : DaysSince(newest);
        const OrphanVerdict v = JudgeDataPlace(c, living_, setup_.MinimumAgeDays);
        if (!v.Orphan) return;
        LeftoverFinding f;
        f.Kind = FindingKind::Folder;
        f.Text = path;
        // Inside a maker's folder the two names are joined: "OldTool" under "Acme" is listed as
        // "Acme OldTool" and sorted near that maker's other findings.
        f.Program = maker.empty() ? name : maker + " " + name;
        f.Why = v.Why;
        found_.push_back(std::move(f));
    }

    // The Software keys of both roots and views, and the keys inside a living maker's key there.
    void SoftwareKeys() {
        // HKEY_CURRENT_USER\Software is shared by 32-bit and 64-bit programs and is read once; the
        // machine's Software key has a separate 32-bit branch. That branch's name is in the system
        // table, so it is not taken for a program while its parent is read.
        const std::pair<HKEY, const char*> roots[] = {{HKEY_CURRENT_USER, "Software"},
                                                      {HKEY_LOCAL_MACHINE, "Software"},
                                                      {HKEY_LOCAL_MACHINE, "Software\\WOW6432Node"}};
        for (const auto& [root, software] : roots) {
            for (const std::string& name : SubKeys(root, software)) {
                if (IsSystemName(name)) continue;
                const std::string path = std::string(software) + "\\" + name;
                if (NamedForLivingMaker(name, living_)) {
                    for (const std::string& inner : SubKeys(root, path)) JudgeKey(root, path + "\\" + inner, inner, name);
                } else {
                    JudgeKey(root, path, name, "");
                }
            }
        }
    }

    void JudgeKey(HKEY root, const std::string& path, const std::string& name, const std::string& maker) {
        if (places_.ProtectsKey(root, path) || SharedWithTheMaker(name, maker)) return;
        DataPlaceCandidate c;
        c.Path = path;
        c.Name = name;
        c.SystemPlace = IsSystemName(name);
        std::vector<std::string> named;
        FILETIME newest{};
        ReadKeyTree(root, path, 3, named, newest);
        // The field is used more widely here than for folders: a path named in the key that a
        // living program uses sets it, whether or not it is an executable.
        for (const std::string& p : named) c.HoldsLivingExecutable = c.HoldsLivingExecutable || UsedByLiving(p, living_);
        c.DaysSinceTouched = DaysSince(newest);
        const OrphanVerdict v = JudgeDataPlace(c, living_, setup_.MinimumAgeDays);
        // A key judged by name and age stays a likely finding, so it is added with certain set to
        // false.
        if (v.Orphan) AddKey(root, path, maker.empty() ? name : maker + " " + name, false, v.Why);
    }

    void DeadShortcuts() {
        for (const auto& [link, target] : setup_.Shortcuts) {
            // A link whose target gave no path says nothing about a missing program.
            if (target.empty() || places_.Protects(link)) continue;
            const OrphanVerdict v = JudgeReference({TargetOf(target)}, living_);
            if (!v.Orphan) continue;
            LeftoverFinding f;
            f.Kind = FindingKind::Shortcut;
            f.Text = link;
            f.Program = SuggestedProgramName(target, setup_.DataPlaces);
            f.Certain = true;
            // The verdict's reason is joined to these words, here and in the other reference
            // checks, so it has to read on from "that" or "whose program".
            f.Why = "a shortcut that " + v.Why;
            found_.push_back(std::move(f));
        }
    }

    // File types whose open command runs a program that is gone.
    void FileTypes() {
        for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            for (const std::string& name : SubKeys(root, "Software\\Classes")) {
                // Names with a leading dot are extensions, which point to a type by name and hold
                // no program of their own in the usual layout. CLSID, Interface, TypeLib and AppID
                // are containers shared by many programs.
                if (name.empty() || name[0] == '.' || name == "*" || IsSystemName(name) || AsciiSameText(name, "CLSID") ||
                    AsciiSameText(name, "Interface") || AsciiSameText(name, "TypeLib") || AsciiSameText(name, "AppID"))
                    continue;
                const std::string path = "Software\\Classes\\" + name;
                const std::string program = CommandTarget(ReadDefault(root, path + "\\shell\\open\\command"));
                if (program.empty() || places_.ProtectsKey(root, path)) continue;
                const OrphanVerdict v = JudgeReference({TargetOf(program)}, living_);
                // The finding is the type's whole key, not just its open command.
                if (v.Orphan)
                    AddKey(root, path, SuggestedProgramName(program, setup_.DataPlaces), true, "a file type whose program " + v.Why);
            }
        }
    }

    // App Paths keys, and Run, SharedDLLs and MUICache values, naming files that are gone.
    void PathValues() {
        for (const char* software : {"Software", "Software\\WOW6432Node"}) {
            for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
                // The user's keys are read once, under plain "Software", so the second round
                // covers the machine root alone.
                if (root == HKEY_CURRENT_USER && std::strcmp(software, "Software") != 0) continue;
                // Skipping 8 characters leaves "\Microsoft\Windows\CurrentVersion\App Paths",
                // which fits behind "Software" and behind "Software\WOW6432Node" alike.
                const std::string appPaths = std::string(software) + (kAppPaths + 8);
                for (const std::string& exe : SubKeys(root, appPaths)) {
                    const std::string key = appPaths + "\\" + exe;
                    // The default value is a plain path without arguments, so it is quoted to keep
                    // a path with spaces whole.
                    const std::string program = CommandTarget("\"" + Trim(ReadDefault(root, key)) + "\"");
                    if (!program.empty()) JudgeKeyReference(root, key, program, "an App Paths key that ");
                }
                const std::string run = std::string(software) + (kRun + 8);
                RegKey runKey;
                if (runKey.Open(root, run, KEY_READ) == ERROR_SUCCESS) {
                    for (const std::string& name : Values(root, run)) {
                        std::string command;
                        runKey.ReadString(name, command);
                        // A Run value is a full command line with its own quotes and arguments, so
                        // it is passed on as it stands. One that could not be read is empty and
                        // gets skipped.
                        const std::string program = CommandTarget(command);
                        if (!program.empty()) JudgeValueReference(root, run, name, program, "a Run value that ");
                    }
                }
                if (root == HKEY_LOCAL_MACHINE) {
                    const std::string shared = std::string(software) + (kSharedDlls + 8);
                    // In SharedDLLs the value's name is the file's path and its data is the use
                    // count, so the name is what gets judged.
                    for (const std::string& file : Values(root, shared))
                        JudgeValueReference(root, shared, file, ExpandEnvironmentText(file), "a SharedDLLs count that ");
                }
            }
        }
        for (const std::string& name : Values(HKEY_CURRENT_USER, kMuiCache)) {
            const size_t dot = name.rfind('.');
            if (dot == std::string::npos || dot < 4) continue;
            // These names are a path followed by a suffix: "C:\Acme\a.exe.FriendlyAppName" is cut
            // at its last dot to "C:\Acme\a.exe". A name that does not end in .exe after the cut
            // is passed over.
            const std::string file = name.substr(0, dot);
            if (AsciiEndsWithText(file, ".exe")) JudgeValueReference(HKEY_CURRENT_USER, kMuiCache, name, file, "a MUICache value that ");
        }
    }

    void JudgeKeyReference(HKEY root, const std::string& key, const std::string& file, const std::string& what) {
        if (places_.ProtectsKey(root, key)) return;
        const OrphanVerdict v = JudgeReference({TargetOf(file)}, living_);
        if (v.Orphan) AddKey(root, key, SuggestedProgramName(file, setup_.DataPlaces), true, what + v.Why);
    }

    void JudgeValueReference(HKEY root, const std::string& key, const std::string& value, const std::string& file,
                             const std::string& what) {
        // Only the single value is tested and reported, since Run, SharedDLLs and MuiCache hold
        // values of many programs and the key itself must stay.
        if (places_.ProtectsValue(root, key, value)) return;
        const OrphanVerdict v = JudgeReference({TargetOf(file)}, living_);
        if (!v.Orphan) return;
        LeftoverFinding f;
        f.Kind = FindingKind::RegistryValue;
        f.Registry = RegFinding::Value(root, key, value);
        f.Text = f.Registry.Text;
        f.Program = SuggestedProgramName(file, setup_.DataPlaces);
        f.Certain = true;
        f.Why = what + v.Why;
        found_.push_back(std::move(f));
    }

    // Does not test for protection, so a caller must ask ProtectsKey first. The shown text is
    // taken from the registry finding, which keeps the listed key and the key to remove the same.
    void AddKey(HKEY root, const std::string& path, const std::string& program, bool certain, const std::string& why) {
        LeftoverFinding f;
        f.Kind = FindingKind::RegistryKey;
        f.Registry = RegFinding::Key(root, path);
        f.Text = f.Registry.Text;
        f.Program = program;
        f.Certain = certain;
        f.Why = why;
        found_.push_back(std::move(f));
    }

    // Inside a living maker's folder or key, a generic name ("Shared", "Common", "Settings",
    // "Update") is as likely the data its installed programs share as a removed program's.
    static bool SharedWithTheMaker(const std::string& name, const std::string& maker) {
        // At the top level the maker is empty and a generic name goes on to be judged like any
        // other.
        return !maker.empty() && IsGenericName(name);
    }


    static bool IsStartMenuPlace(const std::string& place) {
        for (const int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS})
            if (AsciiSameText(ExcludeTrailingBackslash(SpecialFolderPath(csidl)), place)) return true;
        return false;
    }

    const LeftoverScanSetup& setup_;
    const LivingPrograms& living_;
    const ProtectedPlaces& places_;
    const UserDocumentFolders& documents_;
    const std::atomic<bool>& cancel_;
    std::vector<LeftoverFinding> found_;
};

// A living path worth keeping: not a drive, a data place or Windows' folder, which would make
// everything in it look used.
bool WorthKeeping(const std::string& path, const std::vector<std::string>& dataPlaces) {
    // The length test also drops the blank install folders that GatherLivingPrograms collects. An
    // install folder of "C:\" would otherwise mark the whole drive as used.
    return path.size() > 3 && !IsDataPlace(path, dataPlaces) && !PathIsInside(WindowsFolder(), path);
}

}  // namespace

bool EntryIsDead(const ProgramRecord& program) {
    const std::string uninstaller = CommandTarget(program.UninstallString);
    const std::string folder = ExcludeTrailingBackslash(Trim(ExpandEnvironmentText(program.InstallLocation)));
    // Both an uninstaller path and an install folder must be named. An entry whose command is just
    // "MsiExec.exe" with arguments gives no full path and counts as living, as does one installed
    // at a drive root.
    if (uninstaller.empty() || folder.size() <= 3) return false;
    const NamedTarget u = TargetOf(uninstaller), f = TargetOf(folder);
    // Both must be missing from a fixed drive; if either still exists, or its drive may just be
    // unplugged, the entry is kept.
    return u.FullLocalPath && f.FullLocalPath && !u.Exists && !f.Exists;
}

LivingPrograms GatherLivingPrograms(const std::vector<ProgramRecord>& listed, const std::vector<ShortcutLink>& shortcuts,
                                    const std::vector<std::string>& dataPlaces) {
    LivingPrograms living;
    std::vector<std::string> paths;
    for (const ProgramRecord& p : listed) {
        // A dead entry's names and paths must stay out, or they would protect the very data it
        // left behind.
        if (EntryIsDead(p)) continue;
        living.Names.push_back(p.DisplayName);
        if (!IsBlank(p.Publisher) && p.Publisher != "N/A") living.Makers.push_back(p.Publisher);
        paths.push_back(ExcludeTrailingBackslash(Trim(ExpandEnvironmentText(p.InstallLocation))));
        const std::string uninstaller = CommandTarget(p.UninstallString);
        // The uninstaller's folder stands in for an install folder that many entries leave blank.
        if (!uninstaller.empty()) paths.push_back(ExcludeTrailingBackslash(ExtractFilePath(uninstaller)));
    }
    // The paths the living programs' own keys name (where a program keeps its data under another name).
    for (const auto& [root, software] : {std::pair<HKEY, const char*>{HKEY_CURRENT_USER, "Software"},
                                         {HKEY_LOCAL_MACHINE, "Software"}, {HKEY_LOCAL_MACHINE, "Software\\WOW6432Node"}}) {
        for (const std::string& name : SubKeys(root, software)) {
            // Relies on the names and makers gathered above, so this loop has to follow the one
            // over the entries.
            if (IsSystemName(name) || !NamedForLiving(name, living)) continue;
            FILETIME newest{};
            // Only the paths are wanted here; the newest time is filled in and dropped.
            ReadKeyTree(root, std::string(software) + "\\" + name, 3, paths, newest);
        }
    }
    try {
        const ProcessList processes;
        for (int i = 0; i < processes.Count(); ++i) {
            const RunningProcess* p = processes.Items(i);
            if (!p->FileName.empty()) paths.push_back(CandidateExecutablePath(p->FilePath, p->FileName));
        }
    } catch (...) {
        // Without the process list the other evidence still stands.
    }
    AddServicesAndTasks(paths);
    // A shortcut that still leads somewhere; one whose target is gone is itself a leftover.
    for (const auto& [link, target] : shortcuts)
        if (!target.empty() && TargetOf(target).Exists) paths.push_back(target);
    // The filter runs after all sources have been added, so paths from entries, keys, processes,
    // services, tasks and shortcuts meet the same test.
    for (const std::string& path : paths)
        if (WorthKeeping(path, dataPlaces)) living.Paths.push_back(path);
    return living;
}

LeftoverScanSetup PrepareLeftoverScan(const std::vector<ProgramRecord>& listed, int minimumAgeDays) {
    LeftoverScanSetup setup;
    for (const ProgramRecord& p : listed)
        if (EntryIsDead(p)) setup.DeadEntries.push_back(p);
    // The data places and the shortcuts must be filled before Living, which is worked out from
    // both. The shortcuts are read once: working ones are evidence of living programs, broken ones
    // are judged later as leftovers.
    setup.DataPlaces = ProgramDataPlaces();
    setup.Shortcuts = StartMenuAndDesktopShortcuts();
    setup.Living = GatherLivingPrograms(listed, setup.Shortcuts, setup.DataPlaces);
    setup.MinimumAgeDays = minimumAgeDays;
    return setup;
}

LeftoverSearch SearchForLeftovers(const std::string& backupRoot, int minimumAgeDays, const std::atomic<bool>& cancel) {
    const std::vector<ProgramRecord> listed = ReadProgramRecords();
    const LeftoverScanSetup scan = PrepareLeftoverScan(listed, minimumAgeDays);
    LeftoverSearch search;
    // Shared ownership lets the caller keep these places after the search result is gone; the
    // clean-up stores them in its session for the removal.
    search.Places = std::make_shared<const ProtectedPlaces>(
        ProtectedPlaces::Current(CollectOtherPrograms(listed, scan.DeadEntries), {backupRoot}));
    search.Findings = ScanForLeftovers(scan, *search.Places, UserDocumentFolders::Current(), cancel);
    return search;
}

std::vector<LeftoverFinding> ScanForLeftovers(const LeftoverScanSetup& setup, const ProtectedPlaces& places,
                                              const UserDocumentFolders& documents, const std::atomic<bool>& cancel) {
    // The Scanner lives for this one call, so the references it holds stay valid throughout.
    return Scanner(setup, places, documents, cancel).Run();
}

ReviewList LeftoverReviewList(const std::vector<LeftoverFinding>& findings) {
    ReviewList list;
    for (const LeftoverFinding& f : findings) {
        ReviewItem item;
        item.Kind = f.Kind;
        item.Text = f.Text;
        item.Registry = f.Registry;
        item.Program = f.Program;
        // Level and Checked follow from the same flag: a certain finding is Owned and checked, a
        // likely one Weak and left for the user to check. The rows keep the order in which the
        // scan sorted them.
        item.Level = f.Certain ? Confidence::Owned : Confidence::Weak;
        item.Why = f.Why;
        item.Checked = f.Certain;
        list.Items.push_back(std::move(item));
    }
    return list;
}

}  // namespace quelmar
