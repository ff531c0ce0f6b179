/*
 * Flattens drive C: and two registry roots into one sorted map from item name to a short text, so
 * two moments can be compared as plain maps. Take collects the folders to skip, then a Taker walks
 * folders and keys recursively and writes into the snapshot it was given. Compare splits the
 * differences into removed, added and changed items. File hashes are kept in one process-wide map
 * without a lock, so snapshots must be taken one at a time.
 */
#include "support/MachineSnapshot.h"

#include <windows.h>

#include <cstdint>
#include <map>

#include "base/AsciiText.h"
#include "support/Snapshots.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"
#include "win/WideText.h"

namespace quelmar::test {

namespace {

// 64-bit FNV-1a: not for security, only to tell a changed file from the same one.
uint64_t Fnv(const void* data, size_t size, uint64_t hash = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

// The running hash is passed from one block to the next, so the result does not depend on how the
// reads split the file. A file that cannot be opened still gets a value and so counts as present.
std::string HashFile(const std::wstring& path, uint64_t size) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::to_string(size) + ":<unreadable>";
    uint64_t hash = 1469598103934665603ull;
    // Static storage keeps these 64 KB off the stack, which Folder's recursion is already using.
    static char buffer[1 << 16];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) hash = Fnv(buffer, n, hash);
    CloseHandle(h);
    return std::to_string(size) + ":" + std::to_string(hash);
}

// A file whose size and last-write time are those of an earlier snapshot has the bytes hashed
// then: a removal or a restore changes one or the other, and hashing the whole Windows folder each
// time would take seconds.
struct KnownFile {
    uint64_t Size;
    uint64_t Written;
    std::string Hash;
};
std::map<std::string, KnownFile>& KnownFiles() {
    static std::map<std::string, KnownFile> known;
    return known;
}

class Taker {
public:
    Taker(MachineSnapshot& snapshot, const std::vector<std::string>& skipped) : snapshot_(snapshot) {
        for (const std::string& s : skipped) skipped_.push_back(AsciiLowerCase(s));
    }

    void Folder(const std::string& folder) {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(ToWide(folder + "\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return;
        do {
            const std::string name = FromWide(fd.cFileName);
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if (Skipped(path)) continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                snapshot_.Items[path] = "<dir>";
                // Links and junctions are listed but not entered: their target may be a parent
                // folder, and the recursion would not end.
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) Folder(path);
            } else {
                const uint64_t size = (uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
                const uint64_t written =
                    (uint64_t(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
                // A path seen for the first time gets an empty entry here; its empty Hash forces
                // the first hashing, since HashFile never returns an empty text.
                KnownFile& known = KnownFiles()[path];
                if (known.Hash.empty() || known.Size != size || known.Written != written)
                    known = {size, written, HashFile(ToWide(path), size)};
                snapshot_.Items[path] = known.Hash;
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }

    void Key(HKEY root, const std::string& rootName, const std::string& path) {
        const std::string shown = rootName + (path.empty() ? "" : "\\" + path);
        if (SkippedKey(shown)) return;
        RegKey key;
        // The 64-bit view is asked for, so a 32-bit test build reads the same keys as a 64-bit
        // one. A key that cannot be opened is left out with everything below it.
        if (key.Open(root, path, KEY_READ | KEY_WOW64_64KEY) != ERROR_SUCCESS) return;
        snapshot_.Items[shown] = "<key>";
        const std::vector<std::string> subKeys = ReadKeyValues(
            key, [&](const std::string& name, DWORD type, const std::vector<uint8_t>& data) {
                snapshot_.Items[shown + "|" + name] = std::to_string(type) + ":" + std::to_string(Fnv(data.data(), data.size()));
            });
        // Below a root the path is the bare subkey name, because a registry path must not begin
        // with a backslash.
        for (const std::string& sub : subKeys) Key(root, rootName, path.empty() ? sub : path + "\\" + sub);
    }

private:
    // The backslash added to the prefix keeps siblings apart: skipping "c:\temp" also skips
    // "C:\Temp\a.txt" but not "C:\Temporary". The entries were lowered in the constructor, so only
    // the path is lowered here.
    bool Skipped(const std::string& path) const {
        const std::string lower = AsciiLowerCase(path);
        for (const std::string& s : skipped_)
            if (lower == s || lower.rfind(s + "\\", 0) == 0) return true;
        return false;
    }

    // Keys Wine or the system rewrite on their own while programs start and end.
    static bool SkippedKey(const std::string& shown) {
        static const char* const kVolatile[] = {
            "HKLM\\System\\CurrentControlSet\\Services\\Tcpip",
            "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Perflib",
            "HKLM\\Hardware",
            "HKLM\\Security",
            "HKLM\\SAM",
        };
        for (const char* v : kVolatile)
            if (AsciiSameText(shown, v) || AsciiStartsWithText(shown, std::string(v) + "\\")) return true;
        return false;
    }

    MachineSnapshot& snapshot_;
    std::vector<std::string> skipped_;
};

}  // namespace

MachineSnapshot MachineSnapshot::Take(const std::vector<std::string>& skippedFolders) {
    std::vector<std::string> skipped = skippedFolders;
    char temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(sizeof temp, temp);
    // GetTempPathA ends the path with a backslash, which Skipped would double: for "C:\Temp\" n is
    // 8 and the 7 characters "C:\Temp" are kept. A result not below the buffer size means that the
    // path did not fit.
    if (n > 1 && n < sizeof temp) skipped.push_back(std::string(temp, n - 1));   // the temporary folder
    skipped.push_back("C:\\quelmar");          // this build, reached through the prefix
    skipped.push_back("C:\\quelmar-tests");    // the tests' own temporary folders
    skipped.push_back(WindowsFolder() + "\\Temp");
    skipped.push_back(WindowsFolder() + "\\Installer");
    MachineSnapshot snapshot;
    Taker taker(snapshot, skipped);
    // No trailing backslash, since Folder adds its own; items come out as "C:\name".
    taker.Folder("C:");
    taker.Key(HKEY_LOCAL_MACHINE, "HKLM", "");
    taker.Key(HKEY_CURRENT_USER, "HKCU", "");
    return snapshot;
}

// A renamed file shows up twice, as one removed and one added item. Each list is in the maps' key
// order.
SnapshotChanges Compare(const MachineSnapshot& before, const MachineSnapshot& after) {
    SnapshotChanges changes;
    for (const auto& [item, value] : before.Items) {
        const auto found = after.Items.find(item);
        if (found == after.Items.end()) changes.Removed.push_back(item);
        else if (found->second != value) changes.Changed.push_back(item);
    }
    for (const auto& [item, value] : after.Items)
        if (!before.Items.count(item)) changes.Added.push_back(item);
    return changes;
}

std::string SnapshotChanges::Text() const {
    std::string text;
    for (const std::string& s : Removed) text += "  removed " + s + "\n";
    for (const std::string& s : Added) text += "  added   " + s + "\n";
    for (const std::string& s : Changed) text += "  changed " + s + "\n";
    return text;
}

std::string KeyItem(HKEY root, const std::string& path) {
    return std::string(root == HKEY_CURRENT_USER ? "HKCU" : "HKLM") + "\\" + path;
}

std::string ValueItem(HKEY root, const std::string& path, const std::string& name) {
    return KeyItem(root, path) + "|" + name;
}

// The separator decides what lies below. "HKLM\Software\X" covers "HKLM\Software\X\Y" and
// "HKLM\Software\X|Name", but not "HKLM\Software\XY". A leftover that already contains "|" is a
// value and has no values of its own.
bool Covers(const std::string& leftover, const std::string& item) {
    return AsciiSameText(item, leftover) || AsciiStartsWithText(item, leftover + "\\") ||
           (leftover.find('|') == std::string::npos && leftover.rfind("HK", 0) == 0 &&
            AsciiStartsWithText(item, leftover + "|"));
}

}  // namespace quelmar::test
