// MachineSnapshot.h — the whole test machine as values a test can compare before and after an
// uninstall: every file of drive C: (size and a hash of its bytes) and every folder, and every key
// and value of HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER (type and a hash of the data). Places that
// change whatever a test does (this build's own files, the temporary folders, the keys Wine
// rewrites by itself) are left out by name.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace quelmar::test {

struct MachineSnapshot {
    // "C:\a\b.txt" -> "123:<hash>", "C:\a" -> "<dir>";
    // "HKLM\Software\X" -> "<key>", "HKLM\Software\X|Name" -> "1:<hash>" (lowered, not the data).
    std::map<std::string, std::string> Items;

    // `skippedFolders` are left out besides the usual ones (full paths, any letter case).
    static MachineSnapshot Take(const std::vector<std::string>& skippedFolders = {});
};

struct SnapshotChanges {
    std::vector<std::string> Removed, Added, Changed;
    bool Empty() const { return Removed.empty() && Added.empty() && Changed.empty(); }
    std::string Text() const;   // one line per change, for a failure message
};

SnapshotChanges Compare(const MachineSnapshot& before, const MachineSnapshot& after);

// The snapshot's spelling of a key of HKLM or HKCU ("HKLM\Software\X") and of a value
// ("HKLM\Software\X|Name").
std::string KeyItem(HKEY root, const std::string& path);
std::string ValueItem(HKEY root, const std::string& path, const std::string& name);
// `item` is `leftover` or lies below it (a folder's files, a key's subkeys and values).
bool Covers(const std::string& leftover, const std::string& item);

}  // namespace quelmar::test
