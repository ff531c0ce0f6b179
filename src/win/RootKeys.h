// RootKeys.h — the table of the seven predefined registry roots and their names, used to write
// and read the text form of registry findings and the root names of .reg files.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace quelmar {

struct RootKeyRow {
    HKEY Root;
    const char* Name;
};

// In this order; the names are written exactly as they stand.
extern const RootKeyRow kRootKeys[7];

// The name of the first row with that handle; "" for a handle not in the table.
std::string RootKeyToName(HKEY root);
// The handle of the first row whose name equals `name` with ASCII letters lowered on both sides;
// HKEY_CLASSES_ROOT when no row matches (an abbreviation such as HKLM matches none).
HKEY NameToRootKey(std::string_view name);
// Like NameToRootKey, but says whether a row matched instead of falling back.
bool TryNameToRootKey(std::string_view name, HKEY& root);

}  // namespace quelmar
