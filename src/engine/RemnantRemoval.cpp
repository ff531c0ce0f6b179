#include "engine/RemnantRemoval.h"

#include <windows.h>
#include <shellapi.h>

#include <exception>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "discovery/FindingEvidence.h"
#include "system/ProcessControl.h"
#include "system/ProcessList.h"
#include "system/ProtectedPlaces.h"
#include "system/ProtectedProcesses.h"
#include "system/RemovalPath.h"
#include "win/FileAttributes.h"
#include "win/FinalPath.h"
#include "win/Handle.h"
#include "win/MessagePump.h"
#include "win/RegKey.h"
#include "win/WideText.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

// No confirmation, no progress window, no error box per item (the phase reports each item itself
// and must not stop on a box), and only the named item: never the files the shell connects to it (an
// .htm file's "_files" folder), which the backup does not hold. Without FOF_ALLOWUNDO the items
// are deleted for good.
constexpr FILEOP_FLAGS kDeleteFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_NO_CONNECTED_ELEMENTS;

// An ended program may start another of its own meanwhile; this many rounds of ending are made.
constexpr int kTerminationRounds = 3;

// Trees deeper than this are not walked for links; such a tree is left whole.
constexpr int kMaxLinkWalkDepth = 512;

void ShellDelete(const std::string& path) {
    // The shell takes a list of items, each ended by a zero character, and the list by a second
    // one. The path holds no zero of its own (IsFullLocalPath), so this is a list of one item.
    std::string items = path;
    items.append(2, '\0');
    SHFILEOPSTRUCTA op{};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = items.c_str();
    op.pTo = nullptr;
    op.fFlags = kDeleteFlags;
    // The result is not needed: the callers test what is left at the path.
    SHFileOperationA(&op);
}

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(ToWide(path).c_str()); }

bool Exists(const std::string& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

// Deletes a link itself: the folder entry that leads elsewhere, never what it leads to.
bool DeleteLink(const std::string& path, DWORD attributes) {
    const std::wstring wide = ToWide(path);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryW(wide.c_str());
    else DeleteFileW(wide.c_str());
    return !Exists(path);
}

// Deletes every link inside a folder tree as a link. False when one stays (or the tree is too
// deep to know): the shell's deletion would then follow it and delete what it leads to.
bool DeleteLinksInside(const std::string& folder, int depth) {
    if (depth > kMaxLinkWalkDepth) return false;
    WIN32_FIND_DATAW fd;
    FindHandle listing(FindFirstFileW(ToWide(folder + "\\*").c_str(), &fd));
    if (!listing) return true;   // nothing listed, nothing the shell would follow
    do {
        const std::string name = FromWide(fd.cFileName);
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            if (!DeleteLink(path, fd.dwFileAttributes)) return false;
        } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!DeleteLinksInside(path, depth + 1)) return false;
        }
    } while (FindNextFileW(listing.Get(), &fd));
    return true;
}

// Where the path leads through the links on the way is not protected either. A path that cannot
// be followed is not deleted: where it leads is unknown.
bool LeadsIntoProtectedPlace(const std::string& path, const ProtectedPlaces& places) {
    std::string final;
    if (FinalPath(path, final) != ERROR_SUCCESS) return true;
    return places.Protects(final);
}

// False only when the key is known to be gone; a key that cannot be opened for another reason
// (no access) still exists.
bool KeyExists(HKEY root, const std::string& path) {
    RegKey key;
    return key.Open(root, path, KEY_QUERY_VALUE) != ERROR_FILE_NOT_FOUND;
}

Deletion Refused(const char* rule) { return {ItemResult::Refused, rule}; }
Deletion FailedWith(DWORD error) { return {ItemResult::Failed, SystemErrorText(error)}; }
Deletion Removed() { return {ItemResult::Removed, ""}; }
Deletion AlreadyGone() { return {ItemResult::AlreadyGone, ""}; }

// Runs one item, keeping the window alive afterwards. An error of one item must not stop the
// phase: it becomes the item's failure.
template <typename Action>
Deletion RunItem(Action action) {
    Deletion result{ItemResult::Failed, "an unexpected error"};
    try {
        result = action();
    } catch (const std::exception& e) {
        result.Reason = e.what();
    } catch (...) {
    }
    ProcessMessages();
    return result;
}

// Why a folder the shell could not delete stays: the first thing in it that cannot be deleted
// (a file held open by a running program, one without access), tried item by item, deepest
// first. The folder is being removed anyway, so what can go, goes.
std::string WhyFolderStays(const std::string& folder, int depth) {
    if (depth > kMaxLinkWalkDepth) return "the folder is nested too deeply";
    WIN32_FIND_DATAW fd;
    FindHandle listing(FindFirstFileW(ToWide(folder + "\\*").c_str(), &fd));
    if (listing) {
        do {
            const std::string name = FromWide(fd.cFileName);
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            const std::wstring wide = ToWide(path);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                const std::string why = WhyFolderStays(path, depth + 1);
                if (!why.empty()) return why;
                continue;
            }
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(wide.c_str())) return path + ": " + SystemErrorText(GetLastError());
        } while (FindNextFileW(listing.Get(), &fd));
    }
    if (RemoveDirectoryW(ToWide(folder).c_str()) || !Exists(folder)) return "";
    return folder + ": " + SystemErrorText(GetLastError());
}

void Show(const std::function<void(const std::string&)>& line, const std::string& text) {
    if (line) line(text);
}

const std::string& ShownText(const std::string& path) { return path; }
const std::string& ShownText(const RegFinding& finding) { return finding.Text; }

// What a finding not there as found is: gone, or there as the other kind (never deleted as such).
Deletion Absent(const std::string& path) {
    if (IsExistingFolder(path)) return Refused("a folder where a file was found");
    if (IsExistingFile(path)) return Refused("a file where a folder was found");
    return AlreadyGone();
}
Deletion Absent(const RegFinding&) { return AlreadyGone(); }

// Walks one list by index, its count taken before the walk (the lists do not change during the
// phase): an item that is `present` gets its detail line and is removed; one that is not is
// reported already gone (its uninstaller removed it). Each gets its line in `report`.
template <typename List, typename Present, typename Remove>
void RemoveEach(const List& list, const std::string& kind, const std::string& detail, const RemovalProgress& progress,
                Present present, Remove remove, std::vector<ReportItem>& report) {
    const size_t count = list.Count();
    for (size_t i = 0; i < count; ++i) {
        const auto& item = list[i];
        Deletion done = Absent(item);
        if (present(item)) {
            Show(progress.Detail, detail + ShownText(item));
            done = RunItem([&] { return remove(item); });
        }
        report.push_back(ReportItem{done.Result, kind, ShownText(item), done.Reason, ""});
    }
}

}  // namespace

Deletion DeleteFileItem(const std::string& path, const ProtectedPlaces& places) {
    if (!IsFullLocalPath(path)) return Refused("not a full local path");
    if (const char* rule = places.ProtectionReason(path)) return Refused(rule);
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return AlreadyGone();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Refused("a folder where a file was found");
    // The folder the link lies in must not lead into a protected place; what the link itself
    // leads to is not touched.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (LeadsIntoProtectedPlace(ExcludeTrailingBackslash(ExtractFilePath(path)), places))
            return Refused("leads through a link into a protected place");
        return DeleteLink(path, attributes) ? Removed() : FailedWith(GetLastError());
    }
    if (LeadsIntoProtectedPlace(path, places)) return Refused("leads through a link into a protected place");
    // A read-only file goes too, as it would with the shell's own confirmation answered with Yes;
    // the mark comes back if the file stays.
    const std::wstring wide = ToWide(path);
    const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    if (readOnly) {
        const DWORD writable = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
        SetFileAttributesW(wide.c_str(), writable ? writable : FILE_ATTRIBUTE_NORMAL);
    }
    if (DeleteFileW(wide.c_str()) || !IsExistingFile(path)) return Removed();
    const DWORD error = GetLastError();
    if (readOnly) SetFileAttributesW(wide.c_str(), attributes);
    return FailedWith(error);
}

Deletion DeleteFolderItem(const std::string& path, const ProtectedPlaces& places) {
    if (!IsFullLocalPath(path)) return Refused("not a full local path");
    if (const char* rule = places.ProtectionReason(path)) return Refused(rule);
    const std::string folder = ExcludeTrailingBackslash(path);
    const DWORD attributes = AttributesOf(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return AlreadyGone();
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (LeadsIntoProtectedPlace(ExcludeTrailingBackslash(ExtractFilePath(folder)), places))
            return Refused("leads through a link into a protected place");
        return DeleteLink(folder, attributes) ? Removed() : FailedWith(GetLastError());
    }
    if (LeadsIntoProtectedPlace(folder, places)) return Refused("leads through a link into a protected place");
    if (!DeleteLinksInside(folder, 0)) return Refused("holds a link that cannot be removed on its own");
    ShellDelete(folder);
    if (!IsExistingFolder(folder)) return Removed();
    const std::string why = WhyFolderStays(folder, 0);
    if (!IsExistingFolder(folder)) return Removed();
    return {ItemResult::Failed, why.empty() ? "the folder could not be deleted" : why};
}

bool ShellDeleteFile(const std::string& path, const ProtectedPlaces& places) {
    return DeleteFileItem(path, places).Done();
}

bool ShellDeleteFolder(const std::string& path, const ProtectedPlaces& places) {
    return DeleteFolderItem(path, places).Done();
}

bool ShellDeleteFile(const std::string& path) { return ShellDeleteFile(path, ProtectedPlaces::Current()); }

bool DeleteOwnFolder(const std::string& path, const std::string& container) {
    if (!IsFullLocalPath(path)) return false;
    const std::string inside = NormalFolderPath(container);
    const std::string folder = NormalFolderPath(path);
    if (inside.empty() || folder.size() <= inside.size() + 1 || !AsciiStartsWithText(folder, inside + "\\")) return false;
    const DWORD attributes = AttributesOf(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return DeleteLink(folder, attributes);
    if (!DeleteLinksInside(folder, 0)) return false;
    ShellDelete(folder);
    return !IsExistingFolder(folder);
}

bool ShellDeleteFolder(const std::string& path) { return ShellDeleteFolder(path, ProtectedPlaces::Current()); }

Deletion DeleteKeyItem(const RegFinding& key, const ProtectedPlaces& places) {
    if (!key.Root || key.IsValue) return Refused("not a registry key");
    if (HasNulCharacter(key.KeyPath)) return Refused("a name with a NUL character");
    const std::string path = CleanKeyPath(key.KeyPath);
    if (const char* rule = places.KeyProtectionReason(key.Root, path)) return Refused(rule);   // also a root
    if (!KeyExists(key.Root, path)) return AlreadyGone();
    // A subtree holding a name with a NUL is refused whole; the key then stays.
    const LONG rc = DeleteTree(key.Root, path);
    if (!KeyExists(key.Root, path)) return Removed();
    return FailedWith(rc != ERROR_SUCCESS ? DWORD(rc) : DWORD(ERROR_ACCESS_DENIED));
}

Deletion DeleteValueItem(const RegFinding& value, const ProtectedPlaces& places) {
    if (!value.Root || !value.IsValue) return Refused("not a registry value");
    // The registry would delete the key's default value instead.
    if (HasNulCharacter(value.KeyPath) || HasNulCharacter(value.ValueName)) return Refused("a name with a NUL character");
    const std::string path = CleanKeyPath(value.KeyPath);
    if (const char* rule = places.ValueProtectionReason(value.Root, path, value.ValueName)) return Refused(rule);
    RegKey key;
    const LONG rc = key.Open(value.Root, path, KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (rc == ERROR_FILE_NOT_FOUND) return AlreadyGone();
    if (rc != ERROR_SUCCESS) return FailedWith(DWORD(rc));
    if (key.QueryValue(value.ValueName) == ERROR_FILE_NOT_FOUND) return AlreadyGone();
    const LONG deleted = key.DeleteValue(value.ValueName);
    if (key.QueryValue(value.ValueName) == ERROR_FILE_NOT_FOUND) return Removed();
    return FailedWith(deleted != ERROR_SUCCESS ? DWORD(deleted) : DWORD(ERROR_ACCESS_DENIED));
}

bool DeleteRegKey(const RegFinding& key, const ProtectedPlaces& places) { return DeleteKeyItem(key, places).Done(); }

bool DeleteRegValue(const RegFinding& value, const ProtectedPlaces& places) {
    return DeleteValueItem(value, places).Done();
}

bool DeleteRegKey(const RegFinding& key) { return DeleteRegKey(key, ProtectedPlaces::Current()); }

bool DeleteRegValue(const RegFinding& value) { return DeleteRegValue(value, ProtectedPlaces::Current()); }

std::vector<ReportItem> TerminateRelatedProcesses(const BackupResult& backup, const ProtectedPlaces& places,
                                                  const RemovalProgress& progress) {
    std::vector<ReportItem> report;
    Show(progress.Status, "Terminating all related processes...");
    ProcessMessages();
    if (!backup.Finished) return report;
    // Only the folders the backup saved, and never one that is protected whatever the lists say.
    std::vector<std::string> folders;
    for (const std::string& folder : backup.Folders)
        if (!places.Protects(folder)) folders.push_back(NormalFolderPath(folder));
    if (folders.empty()) return report;
    for (int round = 0; round < kTerminationRounds; ++round) {
        bool ended = false;
        RunItem([&] {
            const ProcessList list;
            for (int i = 0; i < list.Count(); ++i) {
                const RunningProcess* p = list.Items(i);
                if (p->FileName.empty()) continue;
                const std::string executable = NormalFolderPath(CandidateExecutablePath(p->FilePath, p->FileName));
                bool inside = false;
                for (const std::string& folder : folders) inside = inside || IsSameOrInside(executable, folder);
                if (!inside || IsProtectedProcess(p->ProcessId, executable, places)) continue;
                const std::string text = executable + " (process " + std::to_string(p->ProcessId) + ")";
                if (KillProcess(p->ProcessId)) {
                    ended = true;
                    report.push_back(ReportItem{ItemResult::Removed, "Process", text, "", ""});
                } else {
                    report.push_back(ReportItem{ItemResult::Failed, "Process", text, SystemErrorText(GetLastError()), ""});
                }
            }
            return Removed();
        });
        if (!ended) break;
    }
    return report;
}

std::vector<ReportItem> RemoveRemnants(const BackupResult& backup, const ProtectedPlaces& places,
                                       const RemovalProgress& progress) {
    std::vector<ReportItem> report;
    Show(progress.Status, "Removing all program remnants...");
    ProcessMessages();
    // What the backup could not keep is still the only copy; a backup cut short says nothing sure
    // about what it holds.
    if (!backup.Finished) return report;
    auto always = [](const auto&) { return true; };

    RemoveEach(backup.Files, "File", "File: ", progress, IsExistingFile,
               [&](const std::string& path) { return DeleteFileItem(path, places); }, report);
    // A shortcut is tried whether or not it is still there (a link to nowhere does not look like a file).
    RemoveEach(backup.Shortcuts, "Shortcut", "Shortcut: ", progress, always,
               [&](const std::string& path) { return DeleteFileItem(path, places); }, report);
    RemoveEach(backup.Folders, "Folder", "Directory: ", progress, IsExistingFolder,
               [&](const std::string& path) { return DeleteFolderItem(path, places); }, report);
    RemoveEach(backup.RegKeys, "Registry key", "Registry key: ", progress, always,
               [&](const RegFinding& key) { return DeleteKeyItem(key, places); }, report);
    RemoveEach(backup.RegValues, "Registry value", "Registry value: ", progress, always,
               [&](const RegFinding& value) { return DeleteValueItem(value, places); }, report);
    return report;
}

namespace {

bool FolderIsEmpty(const std::string& folder) {
    WIN32_FIND_DATAW fd;
    FindHandle listing(FindFirstFileW(ToWide(folder + "\\*").c_str(), &fd));
    if (!listing) return false;
    do {
        const std::wstring name = fd.cFileName;
        if (name != L"." && name != L"..") return false;
    } while (FindNextFileW(listing.Get(), &fd));
    return true;
}

// "HKEY_CURRENT_USER\Software\Acme\Notes" -> root and path, for keys of the two Software roots.
bool SplitSoftwareKey(const std::string& text, HKEY& root, std::string& path) {
    for (const auto& [name, key] : {std::pair{"HKEY_CURRENT_USER\\", HKEY_CURRENT_USER},
                                    std::pair{"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE}}) {
        if (!AsciiStartsWithText(text, name)) continue;
        root = key;
        path = text.substr(std::string(name).size());
        return AsciiStartsWithText(path, "Software\\");
    }
    return false;
}

bool KeyIsEmpty(HKEY root, const std::string& path) {
    RegKey key;
    if (key.Open(root, path, KEY_READ) != ERROR_SUCCESS) return false;
    RegKeyInfo info{};
    return key.QueryInfo(info) == ERROR_SUCCESS && info.SubKeys == 0 && info.Values == 0;
}

}  // namespace

std::vector<ReportItem> RemoveEmptiedContainers(const std::vector<ReportItem>& removed,
                                                const std::vector<std::string>& containerNames,
                                                const std::vector<std::string>& dataPlaces,
                                                const ProtectedPlaces& places) {
    std::vector<ReportItem> report;
    const auto alreadyReported = [&](const std::string& text) {
        for (const ReportItem& r : report)
            if (AsciiSameText(r.Text, text)) return true;
        return false;
    };
    for (const ReportItem& item : removed) {
        if (item.Result != ItemResult::Removed) continue;
        if (item.Kind == "File" || item.Kind == "Folder" || item.Kind == "Shortcut") {
            std::string folder = ExcludeTrailingBackslash(ExtractFilePath(ExcludeTrailingBackslash(item.Text)));
            while (!folder.empty() && !IsDataPlace(folder, dataPlaces) && IsFullLocalPath(folder) &&
                   SameAsAny(ExtractFileName(folder), containerNames) && !places.Protects(folder) &&
                   IsExistingFolder(folder) && FolderIsEmpty(folder)) {
                if (!RemoveDirectoryW(ToWide(folder).c_str())) break;
                if (!alreadyReported(folder))
                    report.push_back({ItemResult::Removed, "Folder", folder, "left empty by the program", ""});
                folder = ExcludeTrailingBackslash(ExtractFilePath(folder));
            }
        } else if (item.Kind == "Registry key") {
            HKEY root = nullptr;
            std::string path;
            if (!SplitSoftwareKey(item.Text, root, path)) continue;
            std::string parent = ExcludeTrailingBackslash(ExtractFilePath(path));
            while (parent.find('\\') != std::string::npos && SameAsAny(ExtractFileName(parent), containerNames) &&
                   !places.ProtectsKey(root, parent) && KeyIsEmpty(root, parent)) {
                if (RegDeleteKeyExA(root, parent.c_str(), 0, 0) != ERROR_SUCCESS) break;
                const std::string text = std::string(root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\") + parent;
                if (!alreadyReported(text)) report.push_back({ItemResult::Removed, "Registry key", text, "left empty by the program", ""});
                parent = ExcludeTrailingBackslash(ExtractFilePath(parent));
            }
        }
    }
    return report;
}

}  // namespace quelmar
