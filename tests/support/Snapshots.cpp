/*
 * Turns folder trees and registry keys into ordered maps of strings, so that two snapshots compare
 * with ==. The public functions start an empty map and pass it to recursive helpers, which add
 * entries under paths relative to the start. Values are read through ReadKeyValues, which also
 * hands back the subkey names that the recursion follows.
 */
#include "support/Snapshots.h"

#include <vector>

#include "win/RegKey.h"

namespace quelmar::test {

namespace {

void SnapshotFolderInto(const std::string& folder, const std::string& prefix, FolderTree& tree) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        const std::string rel = prefix + name;
        // The marks are appended to the content: a hidden, read-only file holding "abc" becomes
        // "abcHR", and a hidden folder "<dir>H".
        std::string marks = (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN ? "H" : "");
        marks += (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? "R" : "");
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[rel] = "<dir>" + marks;
            SnapshotFolderInto(folder + "\\" + name, rel + "\\", tree);
        } else {
            tree[rel] = ReadFileBytes(folder + "\\" + name) + marks;
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

void SnapshotKeyInto(HKEY root, const std::string& path, const std::string& rel, RegistryTree& out) {
    RegKey key;
    // A key that cannot be opened adds no entry, so a missing start key gives an empty tree.
    if (key.Open(root, path, KEY_READ) != ERROR_SUCCESS) return;
    // Made before any value is read, so that a key without values still appears in the tree.
    auto& values = out[rel];
    const std::vector<std::string> subKeys =
        ReadKeyValues(key, [&](const std::string& name, DWORD type, const std::vector<uint8_t>& data) {
            values[name] = std::to_string(type) + ":" + std::string(data.begin(), data.end());
        });
    for (const std::string& sub : subKeys) SnapshotKeyInto(root, path + "\\" + sub, rel + "\\" + sub, out);
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
    std::string data;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Also the result for a file that another process holds open for writing, since only read
    // sharing is offered here.
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) data.append(buf, n);
    CloseHandle(h);
    return data;
}

FolderTree SnapshotFolder(const std::string& folder) {
    FolderTree tree;
    SnapshotFolderInto(folder, "", tree);
    return tree;
}

std::vector<std::string> ReadKeyValues(const RegKey& key, const ValueUse& use) {
    std::vector<std::string> names, subKeys;
    key.ValueNames(names);
    key.SubKeyNames(subKeys);
    for (const std::string& name : names) {
        DWORD type = 0;
        std::vector<uint8_t> data;
        key.ReadRaw(name, type, data);
        use(name, type, data);
    }
    return subKeys;
}

RegistryTree SnapshotKey(HKEY root, const std::string& path) {
    RegistryTree tree;
    SnapshotKeyInto(root, path, "", tree);
    return tree;
}

}  // namespace quelmar::test
