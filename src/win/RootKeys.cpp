/*
 * Looks up root keys both ways by walking one fixed table, comparing handles directly and names
 * without regard to ASCII case.
 */
#include "win/RootKeys.h"

#include "base/AsciiText.h"

namespace quelmar {

const RootKeyRow kRootKeys[7] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
};

std::string RootKeyToName(HKEY root) {
    for (const RootKeyRow& row : kRootKeys)
        if (row.Root == root) return row.Name;
    return {};
}

bool TryNameToRootKey(std::string_view name, HKEY& root) {
    for (const RootKeyRow& row : kRootKeys)
        if (AsciiLowerCase(name) == AsciiLowerCase(row.Name)) {
            root = row.Root;
            return true;
        }
    // Without a match root keeps the value the caller gave it.
    return false;
}

HKEY NameToRootKey(std::string_view name) {
    HKEY root = HKEY_CLASSES_ROOT;
    // The result can be ignored: a failed lookup leaves the default set above in place.
    TryNameToRootKey(name, root);
    return root;
}

}  // namespace quelmar
