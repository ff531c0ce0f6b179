#include "engine/RemnantRemoval.h"

#include <windows.h>
#include <shellapi.h>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "system/ProcessControl.h"
#include "system/ProtectedPlaces.h"
#include "system/RemovalPath.h"
#include "win/FileAttributes.h"
#include "win/MessagePump.h"
#include "win/RegKey.h"

namespace quelmar {

namespace {

// No confirmation, no progress window, no error box per item (the phase reports nothing and must
// not stop on a box), and only the named item: never the files the shell connects to it (an
// .htm file's "_files" folder), which the backup does not hold. Without FOF_ALLOWUNDO the items
// are deleted for good.
constexpr FILEOP_FLAGS kDeleteFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_NO_CONNECTED_ELEMENTS;

// A running program could come back under the same path as often as it is ended; this many
// instances are ended at most per executable.
constexpr int kMaxInstancesPerExecutable = 64;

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

// The key path as the registry takes it: no leading, final or doubled backslash.
std::string CleanKeyPath(std::string_view path) {
    std::string clean;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            if (!clean.empty()) clean += '\\';
            clean.append(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return clean;
}

// False only when the key is known to be gone; a key that cannot be opened for another reason
// (no access) still exists.
bool KeyExists(HKEY root, const std::string& path) {
    RegKey key;
    return key.Open(root, path, KEY_QUERY_VALUE) != ERROR_FILE_NOT_FOUND;
}

// Runs one item, keeping the window alive afterwards. An error of one item must not stop the
// phase, and nothing of this phase is reported, so it ends here.
template <typename Action>
void RunItem(Action action) {
    try {
        action();
    } catch (...) {
    }
    ProcessMessages();
}

void Show(const std::function<void(const std::string&)>& line, const std::string& text) {
    if (line) line(text);
}

const std::string& ShownText(const std::string& path) { return path; }
const std::string& ShownText(const RegFinding& finding) { return finding.Text; }

// Walks one list by index, its count taken before the walk (the lists do not change during the
// phase): an item that is `present` gets its detail line and is removed.
template <typename List, typename Present, typename Remove>
void RemoveEach(const List& list, const std::string& kind, const RemovalProgress& progress, Present present,
                Remove remove) {
    const size_t count = list.Count();
    for (size_t i = 0; i < count; ++i) {
        const auto& item = list[i];
        if (!present(item)) continue;
        Show(progress.Detail, kind + ShownText(item));
        RunItem([&] { remove(item); });
    }
}

}  // namespace

bool ShellDeleteFile(const std::string& path, const ProtectedFolders& protectedFolders) {
    if (!IsFullLocalPath(path) || IsExistingFolder(path) || protectedFolders.Protects(path)) return false;
    // A read-only file goes too, as it would with the shell's own confirmation answered with Yes;
    // the mark comes back if the file stays.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly) {
        const DWORD writable = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
        SetFileAttributesA(path.c_str(), writable ? writable : FILE_ATTRIBUTE_NORMAL);
    }
    ShellDelete(path);
    if (!IsExistingFile(path)) return true;
    if (readOnly) SetFileAttributesA(path.c_str(), attributes);
    return false;
}

bool ShellDeleteFolder(const std::string& path, const ProtectedFolders& protectedFolders) {
    if (!IsFullLocalPath(path) || protectedFolders.Protects(path)) return false;
    if (!IsExistingFolder(path)) return true;
    ShellDelete(ExcludeTrailingBackslash(path));
    return !IsExistingFolder(path);
}

bool ShellDeleteFile(const std::string& path) { return ShellDeleteFile(path, ProtectedFolders::Current()); }

bool ShellDeleteFolder(const std::string& path) { return ShellDeleteFolder(path, ProtectedFolders::Current()); }

bool DeleteRegKey(const RegFinding& key) {
    if (!key.Root || key.IsValue) return false;
    const std::string path = CleanKeyPath(key.KeyPath);
    if (IsProtectedRegKey(key.Root, path)) return false;   // also the root itself (an empty path)
    DeleteTree(key.Root, path);
    return !KeyExists(key.Root, path);
}

bool DeleteRegValue(const RegFinding& value) {
    if (!value.Root || !value.IsValue) return false;
    RegKey key;
    const LONG rc = key.Open(value.Root, CleanKeyPath(value.KeyPath), KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (rc == ERROR_FILE_NOT_FOUND) return true;
    if (rc != ERROR_SUCCESS) return false;
    key.DeleteValue(value.ValueName);
    return !key.HasValue(value.ValueName);
}

bool IsExecutableName(const std::string& path) { return AsciiSameText(ExtractFileExt(path), ".exe"); }

void TerminateRelatedProcesses(const StringList& files, const RemovalProgress& progress) {
    Show(progress.Status, "Terminating all related processes...");
    ProcessMessages();
    const size_t count = files.Count();
    for (size_t i = 0; i < count; ++i) {
        const std::string& file = files[i];
        if (!IsExistingFile(file) || !IsExecutableName(file)) continue;
        // Every instance: one left running keeps its executable from being deleted.
        RunItem([&] {
            for (int n = 0; n < kMaxInstancesPerExecutable && TerminateProcessByPath(file); ++n) {
            }
        });
    }
}

void RemoveRemnants(const RemnantLists& lists, const RemovalProgress& progress) {
    Show(progress.Status, "Removing all program remnants...");
    ProcessMessages();
    // Looked up once for the phase: the system's folders do not move while it runs, and a lookup
    // per item would cost more than the deletion itself.
    const ProtectedFolders protectedFolders = ProtectedFolders::Current();
    auto always = [](const auto&) { return true; };

    RemoveEach(lists.Files, "File: ", progress, IsExistingFile,
               [&](const std::string& path) { ShellDeleteFile(path, protectedFolders); });
    // A shortcut is tried whether or not it is still there.
    RemoveEach(lists.Shortcuts, "Shortcut: ", progress, always,
               [&](const std::string& path) { ShellDeleteFile(path, protectedFolders); });
    // A folder inside one deleted before is gone by now and skipped without a line.
    RemoveEach(lists.Folders, "Directory: ", progress, IsExistingFolder,
               [&](const std::string& path) { ShellDeleteFolder(path, protectedFolders); });
    RemoveEach(lists.RegKeys, "Registry key: ", progress, always, DeleteRegKey);
    RemoveEach(lists.RegValues, "Registry value: ", progress, always, DeleteRegValue);
}

}  // namespace quelmar
