/*
 * Looks up each path and registry finding of a backup again and returns the texts of those that
 * still exist, files first and registry values last.
 */
#include "engine/RemovalCheck.h"

#include <windows.h>

#include "win/FileAttributes.h"
#include "win/RegKey.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

// The attributes are those of the path itself, so a link whose target is gone still counts as
// present.
bool PathExists(const std::string& path) { return GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool FindingExists(const RegFinding& finding) {
    RegKey key;
    if (key.Open(finding.Root, finding.KeyPath, KEY_READ) != ERROR_SUCCESS) return false;
    // For a key, opening it is proof enough; a value must also be found by name.
    return !finding.IsValue || key.HasValue(finding.ValueName);
}

}  // namespace

std::vector<std::string> RemnantsStillPresent(const BackupResult& backup) {
    std::vector<std::string> present;
    for (const StringList* list : {&backup.Files, &backup.Shortcuts, &backup.Folders})
        for (const std::string& path : list->Items())
            if (PathExists(path)) present.push_back(path);
    for (const RegFindingList* list : {&backup.RegKeys, &backup.RegValues})
        for (const RegFinding& finding : *list)
            if (FindingExists(finding)) present.push_back(finding.Text);
    return present;
}

}  // namespace quelmar
