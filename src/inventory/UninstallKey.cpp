/*
 * Maps records to the three registry sources and opens, tests or deletes their entries. The view
 * goes along with each open and delete, which keeps entries of the same name in the 64-bit and
 * 32-bit views apart.
 */
#include "inventory/UninstallKey.h"

#include "base/AsciiText.h"

namespace quelmar {

const UninstallSource kUninstallSources[3] = {
    {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "machine"},
    {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, "machine32"},
    {HKEY_CURRENT_USER, KEY_WOW64_64KEY, "user"},
};

// Root and view must both match: HKEY_CURRENT_USER with KEY_WOW64_32KEY gives nullptr, and
// SourceOf then falls back to the first source.
const UninstallSource* FindUninstallSource(HKEY root, REGSAM view) {
    for (const UninstallSource& s : kUninstallSources)
        if (s.Root == root && s.View == view) return &s;
    return nullptr;
}

const UninstallSource& SourceOf(const ProgramRecord& record) {
    const UninstallSource* s = FindUninstallSource(record.KeyRoot, record.KeyView);
    return s ? *s : kUninstallSources[0];
}

LONG OpenUninstallKey(RegKey& key, const UninstallSource& source) {
    return key.Open(source.Root, kUninstallKey, KEY_READ | source.View);
}

LONG OpenProgramEntry(RegKey& key, const ProgramRecord& record) {
    LONG rc = key.Open(record.KeyRoot, record.KeyPath, KEY_ALL_ACCESS | record.KeyView);
    // Only a denied access is retried; other errors return as they are. ERROR_SUCCESS therefore
    // does not promise that the key can be written.
    if (rc == ERROR_ACCESS_DENIED) rc = key.Open(record.KeyRoot, record.KeyPath, KEY_READ | record.KeyView);
    return rc;
}

bool ProgramEntryExists(const ProgramRecord& record) {
    RegKey key;
    return key.Open(record.KeyRoot, record.KeyPath, KEY_QUERY_VALUE | record.KeyView) == ERROR_SUCCESS;
}

LONG DeleteProgramEntry(const ProgramRecord& record) {
    // Never the Uninstall key itself or anything outside it: a record names one entry below it.
    const std::string prefix = std::string(kUninstallKey) + "\\";
    // Exactly one name must follow the prefix: "App" after it passes, while nothing at all or
    // "App\Sub" is refused before DeleteTree runs.
    if (record.KeyPath.size() <= prefix.size() || !AsciiStartsWithText(record.KeyPath, prefix) ||
        record.KeyPath.find('\\', prefix.size()) != std::string::npos)
        return ERROR_INVALID_PARAMETER;
    return DeleteTree(record.KeyRoot, record.KeyPath, record.KeyView);
}

}  // namespace quelmar
